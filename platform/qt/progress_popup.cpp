/*
 * Builds the popup that covers a window during long work, and watches it with an event filter.
 * watch() installs the filter and starts a single-shot fallback timer. The first Paint queues
 * fire() for the next loop turn, and the timer also calls fire(), so whichever comes first runs
 * the callback and the later one finds it already cleared. Escape and close requests are swallowed
 * until release() removes the filter.
 */
#include "platform/qt/progress_popup.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace qtui {

QDialog* newProgressPopup(QWidget* parent, const QString& text) {
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the default window
    // buttons.
    auto* popup = new QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    popup->setObjectName(QStringLiteral("progressPanel"));
    popup->setWindowTitle(QStringLiteral("请稍候"));
    auto* layout = new QVBoxLayout(popup);
    auto* label = new QLabel(text, popup);
    label->setObjectName(QStringLiteral("progressText"));
    label->setMinimumWidth(240);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return popup;
}

PopupWatch::PopupWatch(QObject* parent) : QObject(parent) {
    fallback_ = new QTimer(this);
    fallback_->setSingleShot(true);
    connect(fallback_, &QTimer::timeout, this, [this] { fire(); });
}

void PopupWatch::watch(QDialog* popup, std::function<void()> painted, int fallbackMs) {
    // Releasing first removes the filter from an earlier popup, so its paint cannot fire the new
    // callback.
    release();
    popup_ = popup;
    painted_ = std::move(painted);
    // Reset so that this popup's first paint schedules fire() again.
    scheduled_ = false;
    if (popup_) popup_->installEventFilter(this);
    fallback_->start(fallbackMs);
}

void PopupWatch::release() {
    fallback_->stop();
    painted_ = nullptr;
    if (popup_) popup_->removeEventFilter(this);
    popup_ = nullptr;
}

void PopupWatch::fire() {
    fallback_->stop();
    // The callback is taken out before it runs, so a callback that calls watch() keeps the new
    // painted_ it sets.
    std::function<void()> painted = std::move(painted_);
    painted_ = nullptr;
    if (painted) painted();
}

bool PopupWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_) {
        switch (event->type()) {
            case QEvent::Paint:
                // Reported once this paint is on the screen.
                if (painted_ && !scheduled_) {
                    scheduled_ = true;
                    QTimer::singleShot(0, this, [this] { fire(); });
                }
                break;
            case QEvent::KeyPress:
                // Escape would close the popup and uncover the window while the work runs.
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
                break;
            case QEvent::Close:
                // Ignoring the event and filtering it out keeps the dialog open.
                event->ignore();
                return true;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qtui
