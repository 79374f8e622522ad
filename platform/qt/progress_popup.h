#pragma once
// The progress popup that covers a window while a long operation runs: a small dialog titled
// "请稍候" with one line of text (the label "progressText"), and the watch that holds it up
// while the operation works elsewhere (on a worker thread). The watch reports the popup's first
// paint once that paint is on the screen, so that the work starts only behind a painted popup,
// and keeps Escape and close requests from taking the popup away meanwhile.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QTimer;
class QWidget;

namespace qtui {

// A new popup over parent with `text`, not yet shown.
QDialog* newProgressPopup(QWidget* parent, const QString& text);

class PopupWatch : public QObject {
    Q_OBJECT

  public:
    // A platform that never paints a popup must not hold the work back for ever.
    static constexpr int kPaintFallbackMs = 1000;

    explicit PopupWatch(QObject* parent = nullptr);

    // Watches popup (a popup watched before is let go). `painted` runs once, on the turn of
    // the event loop after the popup's first paint, or after fallbackMs when no paint came.
    void watch(QDialog* popup, std::function<void()> painted, int fallbackMs = kPaintFallbackMs);
    // Lets the popup go: it closes again as any dialog, and `painted` no longer runs.
    void release();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fire();

    QPointer<QDialog> popup_;
    std::function<void()> painted_;
    QTimer* fallback_ = nullptr;
    bool scheduled_ = false;
};

}  // namespace qtui
