#pragma once
// Sorvik's program core: the program state, the connection, the live stream (taken on a
// thread of its own), the live window with its display and readout ticks, the recording to
// .bin files and quitting. Toolkit-free; the window calls these operations from its thread
// (the one thread that owns the state) and shows what they leave.
//
// Messages go through the prompt interface. Timers belong to the window: it calls the
// display tick (timer2CB) every kDisplayTickMs and the readout tick (timerCB) every
// kReadoutTickMs while the stream is on; both do nothing until the stream's acknowledge came.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "recorder/channel_session.h"
#include "sorvik/live/channel_lock.h"
#include "sorvik/live/live_window.h"
#include "sorvik/live/packet_queue.h"
#include "sorvik/live/program_state.h"
#include "sorvik/live/readouts.h"
#include "sorvik/live/recording.h"
#include "sorvik/live/stream_receiver.h"

namespace sorvik {

inline constexpr int kDisplayTickMs = 40;  // 25 ticks a second: at most 5 packets a tick
inline constexpr int kReadoutTickMs = 500;
inline constexpr int kRestartWindowMs = 1000;
// A stream that brings no packet for kStallPackets packet intervals at its rate, and at least
// for kStallFloorMs, has stopped: the recorder was switched off, a cable pulled.
inline constexpr int kStallPackets = 4;
inline constexpr int kStallFloorMs = 3000;
// How long a stream at dataRate samples per second may bring no packet (90 rows) before it
// counts as stopped: kStallPackets intervals, at least `floor`.
std::chrono::milliseconds stallLimit(double dataRate, std::chrono::milliseconds floor);

// Told when a stream stopped coming: how long nothing came, and where what came was recorded.
inline constexpr const char* kTitleStream = "提示";
std::string streamLostMessage(std::chrono::milliseconds limit, const std::string& recordingPath);
// Told after an exchange with the recorder that stopped a running stream (it shares the
// channel), with the recording it completed when one was open.
inline constexpr const char* kMsgStreamStopped = "实时采集已停止，请重新开始采集！";
std::string streamStoppedMessage(const std::string& recordingPath);
// Told by a Sorvik started while another holds the recorder channel (its local port).
std::string channelHeldMessage(std::uint16_t localPort);

// The live graph's settings.
struct DisplaySettings {
    std::array<int, 4> see{1, 1, 1, 1};  // show channel 0..3
    int k0 = 3600;                       // sensor-test low-pass switch, on above 0
    int Xrange = 1;                      // x zoom, at least 1 (1: the whole window)
    int Yrange = 1;                      // y range, 0 automatic
    double rg = 10.0;                    // half height of the manual y range
    int interval = 500;                  // point frequency of each plot
    double fre = 0.0;                    // test frequency of the sensor test (Hz)
    int refresh = 1;                     // the sensor test's peak-to-peak values follow
};

class Sorvik {
  public:
    // `workingFolder` holds "IP.ZQ", "ip.txt" and the recordings without a prefix; "" is
    // the current folder. The recorder's port and the local address and port come from
    // `settings`; its address from IP.
    explicit Sorvik(recorder::LinkSettings settings, std::string workingFolder = {});
    ~Sorvik();
    Sorvik(const Sorvik&) = delete;
    Sorvik& operator=(const Sorvik&) = delete;

    ProgramState state;
    DisplaySettings display;
    LiveWindow window;
    Readouts readouts;          // of the last readout tick
    ChannelValues mean1{};      // means of yg at the last readout tick
    ChannelValues sensorVpp{};  // the sensor test's peak-to-peak values of channels 0..3
    std::string path1;          // recording name prefix
    bool startpd = false;       // the stream is on
    bool start0 = false;        // the button started the stream
    bool stop0 = false;         // the button stopped it (cleared at each start)
    // Local time, for recording names (tests fix it).
    std::function<std::tm()> clock;
    // A recording started within this time of the end of the one before on the same stream
    // (the switch turned off and on again) begins where that one ended.
    std::chrono::milliseconds restartWindow{kRestartWindowMs};
    // Where the program's console lines go (a probe keeps its standard output for JSON).
    std::FILE* console = stdout;
    // The least time without a packet after which a running stream counts as stopped.
    std::chrono::milliseconds stallFloor{kStallFloorMs};
    // Where the lock of the recorder channel is kept (one Sorvik a channel).
    std::string lockFolder = runtimeFolder();
    // Runs when the program has ended a stream that stopped coming, before the user is told:
    // the window shows the stopped stream first.
    std::function<void()> streamLost;

    // A file of the working folder.
    std::string inFolder(const char* name) const;

    // ---- Start-up and connection -------------------------------------------------------
    // Takes the recorder channel, opens it and takes the recorder address from "IP.ZQ" when
    // it names one. False when another Sorvik holds the channel (the local port): the user is
    // told, and this program never talks to the recorder (quit() sends nothing).
    bool startUp();
    // The connect dialog opens: "ip.txt" is read into IPi (every time).
    void link();
    // The connect dialog's OK with a rate code: stops a running stream, queries the
    // recorder, takes its channel configuration, sets the rate and the head defaults and
    // sends the real-time mode frame. False (messages shown, nothing changed) on failure.
    // A stream it stopped (and its recording, completed) is told after the query's messages.
    bool IPchangeOK(int rateCode);
    // The recorder's system record read and its channel configuration taken (as a connect
    // does, without choosing a rate); false (messages shown, nothing changed) on failure.
    // A running stream is stopped first and the user told, as by IPchangeOK.
    bool readRecorder();
    // A connect has succeeded: the stream can be started.
    bool connected() const { return connected_; }
    // The recorder's record has been read (by a connect or readRecorder): the channel
    // configuration the program holds is the recorder's, and may be written back changed.
    bool recordRead() const { return recordRead_; }
    recorder::ChannelSession& session() { return session_; }
    // The recorder's address and port as datagrams go to it.
    udp::Endpoint recorderEndpoint() const;

    // ---- The stream ------------------------------------------------------------------------
    // The start/stop button: at a start, fresh buffers and the axes to set.
    AxisPlan collect();
    // The stream switched on and off without the button's bookkeeping (the calibration's).
    // start() on a running stream only switches it on again ("ctrlYend", its acknowledge
    // taken as at a start) and clears the window: the recording stays open.
    AxisPlan start();
    void end();
    bool acknowledged() const { return receiver_.acknowledged(); }

    // The display tick: takes what came, and ends a stream that brought no packet for
    // stallLimit (its recording completed with what came, the user told, lost set).
    struct DisplayTick {
        bool draw = false;  // redraw yg[0..2] of the channels shown
        bool lost = false;  // the stream stopped coming and was ended
        AxisPlan axes;
        std::size_t packets = 0;  // payloads taken this tick
    };
    DisplayTick timer2CB();
    // Moves the payloads waiting for the display into the window now (at most one tick's
    // room); returns how many.
    std::size_t absorbQueued();
    // Measures the window; false (nothing done) before the acknowledge or after a stop.
    bool timerCB();
    AxisPlan scaleCB(int Yrange, int Xrange);
    // New show-channel boxes; true when the window must redraw yg[0..3] at once (the stream
    // was started and then stopped with the button).
    bool choose(const std::array<int, 4>& see);
    void filet(int k0) { display.k0 = k0; }
    void renew(int refresh) { display.refresh = refresh; }
    // View modes 0, 1 and 3.
    void SeeCB() { state.workMode = 0; }
    void ajust() { state.workMode = 1; }
    void SetSensor() { state.workMode = 3; }

    // ---- Recording -------------------------------------------------------------------------
    // Chooses the prefix through a file choice; true when one was chosen.
    bool saveASALL();
    // The recording switch: starts a recording (name from the prefix and the time, with a
    // suffix when that name is taken) or ends the one open. Only while the stream is on. The
    // packets taken and not shown yet that no earlier recording holds are the recording's
    // first; and switched off and on again within restartWindow, it begins with the packet
    // after the last one of the recording before: the two files meet without a gap and
    // without a packet in both.
    void realsaveCB();
    // Starts a recording into exactly `path` (the same steps, another name; refused when the
    // file exists).
    bool recordTo(const std::string& path);
    bool realsave() const { return recording_.active(); }
    const Recording& recording() const { return recording_; }

    // ---- Quit ---------------------------------------------------------------------------
    // Stops the stream (completing a recording) and switches it off at the recorder; once; a
    // second call does nothing.
    void quit();

    // What the stream of the last start brought: packets taken from the recorder, shown in the
    // live window (once each, in order), pushed out unshown by a display far behind; the
    // display ticks that drew and the readout ticks that measured.
    struct StreamCounts {
        std::uint64_t taken = 0, shown = 0, dropped = 0;
        std::uint64_t displayTicks = 0, readoutTicks = 0;
    };
    StreamCounts streamCounts() const;

    const StreamReceiver& receiver() const { return receiver_; }
    const PacketQueue& queue() const { return queue_; }

  private:
    void startStream();
    void stopStream();
    // Ends a stream that stopped coming and tells the user.
    void endLostStream();
    // A recording at pathOf(0), or with anyFreeName at the first of pathOf(0), pathOf(1), ...
    // that does not exist.
    bool startRecording(const std::function<std::string(int)>& pathOf, bool anyFreeName,
                        const std::tm& startTime);
    void endRecording();

    ChannelLock channelLock_;
    bool channelElsewhere_ = false;  // another Sorvik holds the channel
    recorder::ChannelSession session_;
    std::string folder_;
    PacketQueue queue_;
    Recording recording_;
    StreamReceiver receiver_;
    // Taken by the stream thread for each packet and by a recording's start.
    std::mutex takeMutex_;
    std::vector<Payload> pending_;  // the payloads of one display tick
    // When the last recording of this stream ended, and the packets taken since, while that is
    // less than restartWindow ago (taken with takeMutex_).
    std::optional<std::chrono::steady_clock::time_point> endedAt_;
    std::vector<Payload> sinceEnd_;
    // The packets of a stream that came while no recording was open.
    void keepSinceEnd(const std::uint8_t* payloads, std::size_t count);
    std::vector<double> spectrum_;  // the readout tick's work array
    bool connected_ = false;
    bool recordRead_ = false;
    std::uint64_t shown_ = 0, displayTicks_ = 0, readoutTicks_ = 0;
    bool quitted_ = false;
};

}  // namespace sorvik
