// Qt's own translations: asked for before the application exists, installed when it starts;
// a locale without translations keeps Qt's English texts.
#include "platform/qt/qt_translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Builds a QApplication from one argument. argc and argv are members because QApplication keeps
// references to them, so they must live as long as it does.
struct App {
    int argc = 1;
    char name[16] = "translations";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

// Takes the Ok button's text from a real message box, so it shows the Qt translation installed at
// the moment of the call.
QString okButtonText() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                    QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
}

TEST(QtTranslations, ChineseDialogsOnceTheApplicationStarts) {
    qtui::useQtTranslations();
    App app;
    EXPECT_TRUE(qtui::qtTranslationsInstalled());
    EXPECT_EQ(okButtonText(), QStringLiteral("确定"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

TEST(QtTranslations, ALocaleWithoutTranslationsKeepsQtsTexts) {
    qtui::useQtTranslations("xx_XX");
    App app;
    EXPECT_FALSE(qtui::qtTranslationsInstalled());
    EXPECT_EQ(okButtonText(), QStringLiteral("OK"));
}

// Here the application already exists before the request, so there is no start left to wait for.
TEST(QtTranslations, AskedWhileTheApplicationRunsTakesEffectAtOnce) {
    App app;
    qtui::useQtTranslations("zh_CN");
    EXPECT_TRUE(qtui::qtTranslationsInstalled());
    EXPECT_EQ(okButtonText(), QStringLiteral("确定"));
}

}  // namespace
