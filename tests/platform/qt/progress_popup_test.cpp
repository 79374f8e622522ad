// The progress popup and its watch: the work is let start once, after the popup's first
// paint (or after the fallback on a platform that never paints it), and neither Escape nor a
// close request takes the popup away until the watch lets it go.
#include "platform/qt/progress_popup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>

#include "tests/support/qt_wait.h"

namespace {

struct Shown {
    QWidget window;
    QDialog* popup = qtui::newProgressPopup(&window, QStringLiteral("正在连接...."));
    qtui::PopupWatch watch;
    int painted = 0;
    Shown() {
        popup->setModal(true);
        window.show();
    }
};

TEST(ProgressPopup, ShowsItsTextUnderTheWaitTitle) {
    Shown s;
    EXPECT_EQ(s.popup->objectName(), "progressPanel");
    EXPECT_EQ(s.popup->windowTitle(), "请稍候");
    EXPECT_EQ(s.popup->findChild<QLabel*>("progressText")->text(), "正在连接....");
    EXPECT_EQ(s.popup->parentWidget(), &s.window);
}

TEST(ProgressPopup, ReportsTheFirstPaintOnce) {
    Shown s;
    s.watch.watch(
        s.popup, [&] { ++s.painted; }, 600000);  // no fallback within the test
    s.popup->show();
    ASSERT_TRUE(bvtest::serveUntil([&] { return s.painted > 0; }));
    s.popup->repaint();
    ASSERT_TRUE(bvtest::serveQueued());  // what the second paint queued has run
    EXPECT_EQ(s.painted, 1);
}

TEST(ProgressPopup, FallsBackWhenNoPaintComes) {
    Shown s;
    s.watch.watch(
        s.popup, [&] { ++s.painted; }, 10);  // never shown, never painted
    ASSERT_TRUE(bvtest::serveUntil([&] { return s.painted > 0; }));
    ASSERT_TRUE(bvtest::serveQueued());
    EXPECT_EQ(s.painted, 1);
}

TEST(ProgressPopup, StaysUpUntilReleased) {
    Shown s;
    s.watch.watch(s.popup, [] {});
    s.popup->show();
    QTest::keyClick(s.popup, Qt::Key_Escape);
    EXPECT_FALSE(s.popup->close());
    EXPECT_TRUE(s.popup->isVisible());
    s.watch.release();
    EXPECT_TRUE(s.popup->close());
    EXPECT_FALSE(s.popup->isVisible());
}

}  // namespace
