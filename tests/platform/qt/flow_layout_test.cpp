// The wrapping row: items side by side at their size hints, a new line where the next one
// would not fit, the height following the width.
#include "platform/qt/flow_layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

// A widget of a fixed size hint.
class Block : public QWidget {
  public:
    Block(QSize hint, QWidget* parent) : QWidget(parent), hint_(hint) {}
    QSize sizeHint() const override { return hint_; }

  private:
    QSize hint_;
};

struct Row {
    QWidget host;
    qtui::FlowLayout* flow = new qtui::FlowLayout(&host, 10, 5);
    std::vector<Block*> blocks;
    // Four blocks 100 wide; the third is 40 high, the others 20.
    Row() {
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(new Block(QSize(100, i == 2 ? 40 : 20), &host));
            flow->addWidget(blocks.back());
        }
    }
    void place(int width) { flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width))); }
};

TEST(FlowLayout, WrapsWhereTheNextItemWouldNotFit) {
    Row row;
    struct Case {
        int width;
        int lines;
        int height;
    } cases[] = {
        {430, 1, 40},           // 4 x 100 + 3 gaps of 10
        {429, 2, 40 + 5 + 20},  // the fourth moves down
        {210, 2, 20 + 5 + 40},  // two and two
        {100, 4, 20 + 40 + 20 + 20 + 3 * 5},
        {50, 4, 20 + 40 + 20 + 20 + 3 * 5},  // narrower than one item: one a line, not cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(row.flow->heightForWidth(c.width), c.height);
        row.place(c.width);
        EXPECT_EQ(row.flow->lineCount(), c.lines);
        for (Block* b : row.blocks) EXPECT_EQ(b->geometry().size(), b->sizeHint());
    }
    row.place(210);
    EXPECT_EQ(row.blocks[1]->geometry().topLeft(), QPoint(110, 0));
    // The second line: the third block sets its height, the fourth sits centred in it.
    EXPECT_EQ(row.blocks[2]->geometry().topLeft(), QPoint(0, 25));
    EXPECT_EQ(row.blocks[3]->geometry().topLeft(), QPoint(110, 35));
}

TEST(FlowLayout, HiddenItemsTakeNoPlaceAndHintsCoverOneLine) {
    Row row;
    EXPECT_EQ(row.flow->sizeHint(), QSize(430, 40));
    EXPECT_EQ(row.flow->minimumSize(), QSize(100, 40));
    EXPECT_TRUE(row.flow->hasHeightForWidth());
    row.blocks[0]->hide();
    EXPECT_EQ(row.flow->sizeHint(), QSize(320, 40));
    row.place(320);
    EXPECT_EQ(row.flow->lineCount(), 1);
    EXPECT_EQ(row.blocks[1]->geometry().topLeft(), QPoint(0, 10));
}

}  // namespace
