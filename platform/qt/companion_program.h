#pragma once
// A companion program started without waiting, seen from both sides. The program that started
// it watches it until it ends (ProgramWatch) and may bring it to the front; the started program
// comes to the front when asked (acceptBringForward, bringForwardOnRequest). The request is the
// signal launch::kBringForwardSignal, sent to the process that was started and no other.
#include <QObject>
#include <QWidget>

class QSocketNotifier;

namespace qtui {

class ProgramWatch : public QObject {
    Q_OBJECT

  public:
    // Watches the process `pid` (a program started by this one); ended() follows at once, on
    // the event loop, when it is gone already or cannot be watched.
    explicit ProgramWatch(qint64 pid, QObject* parent = nullptr);
    ~ProgramWatch() override;

    bool running() const { return fd_ >= 0; }
    // Asks the program to come to the front; false when it has ended.
    bool bringForward() const;

  signals:
    void ended();

  private:
    void finish();

    int fd_ = -1;  // the process's descriptor while it runs
    QSocketNotifier* notifier_ = nullptr;
};

// The started program's side. Called first thing in main: from then on a request is kept until
// a window takes it (before, the signal's default would end the program).
void acceptBringForward();
// `window` comes to the front at every request, also one that came before this call.
void bringForwardOnRequest(QWidget* window);

}  // namespace qtui
