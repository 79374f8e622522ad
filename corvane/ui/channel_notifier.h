#pragma once
// Runs the recorder link's channel callback (UDPCallback) from the event loop: a socket
// notifier on the channel's descriptor, enabled while the callback is wanted (installed,
// unusedState 1, no command holding the link), so that stray datagrams are drained
// while the link is idle. The link reports when its channel or its state changed; the
// notifier follows on the window's thread.
#include <QObject>
#include <QPointer>
#include <memory>

#include "corvane/link/recorder_link.h"

class QSocketNotifier;

namespace corvane::ui {

class ChannelNotifier : public QObject {
    Q_OBJECT

  public:
    ChannelNotifier(link::RecorderLink& link, QObject* parent);
    ~ChannelNotifier() override;

    // True while the descriptor is watched.
    bool watching() const;

  private:
    // Follows the link: a notifier on the current descriptor, enabled when wanted.
    void refresh();
    void activated();

    link::RecorderLink& link_;
    QPointer<QSocketNotifier> notifier_;
    std::unique_ptr<recorder::ChannelSession::Watch> watch_;
};

}  // namespace corvane::ui
