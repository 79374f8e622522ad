#pragma once
// A layout that places its items side by side and starts a new line where the next item
// would not fit, like words of a paragraph: a row of controls that wraps on a narrow window
// instead of widening it. Each item keeps its size hint and sits centred in the height of
// its line. Its height follows its width (heightForWidth), so the surrounding layout gives
// it the lines it needs.
#include <QLayout>
#include <QList>

namespace qtui {

class FlowLayout : public QLayout {
  public:
    // Gaps between items on a line and between lines, in pixels.
    explicit FlowLayout(QWidget* parent = nullptr, int itemGap = 6, int lineGap = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Every item on one line.
    QSize sizeHint() const override;
    // The widest item: narrower, an item would be cut.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The number of lines the items took when they were last placed.
    int lineCount() const { return lines_; }

  private:
    // Places the items in rect (when apply) and returns the height the lines take.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int itemGap_;
    int lineGap_;
    mutable int lines_ = 0;
};

}  // namespace qtui
