#include "corvane/ui/channel_notifier.h"

#include <QSocketNotifier>

#include "platform/qt/ui_thread.h"

namespace corvane::ui {

ChannelNotifier::ChannelNotifier(link::RecorderLink& link, QObject* parent)
    : QObject(parent), link_(link) {
    // Called on the thread where the link changed: a worker's change is queued here.
    watch_ = link_.watch([this] { qtui::runOnUiThread(this, [this] { refresh(); }); });
    refresh();
}

// The watch goes first, so that no report arrives while the notifier is taken down; the
// link itself is not touched (the window may already have let it go).
ChannelNotifier::~ChannelNotifier() { watch_.reset(); }

bool ChannelNotifier::watching() const { return notifier_ && notifier_->isEnabled(); }

void ChannelNotifier::refresh() {
    const int descriptor = link_.descriptor();
    if (notifier_ && notifier_->socket() != descriptor) delete notifier_.data();
    if (descriptor < 0) return;
    if (!notifier_) {
        notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { activated(); });
    }
    notifier_->setEnabled(link_.callbackWanted());
}

void ChannelNotifier::activated() {
    link_.UDPCallback();
    // A datagram the callback left (a command is waiting for it, or the callback is off)
    // would wake the loop again at once: watch again only when the link is idle.
    refresh();
}

}  // namespace corvane::ui
