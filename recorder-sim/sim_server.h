#pragma once
// The simulated recorder's server: a thread that reads each datagram, looks its command
// up in a table of {prefix, length, handler} and answers it, and between reads sends
// the announcements and the live stream. RecorderSim (recorder_sim.h) is its public face,
// written beside it in sim_server.cpp.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/udp/udp.h"
#include "recorder-sim/recorder_sim.h"
#include "recorder-sim/sim_faults.h"
#include "recorder-sim/sim_stream.h"

namespace recsim {

class SimServer {
  public:
    SimServer(SimConfig config, std::vector<SimRecording> recordings);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    bool start();
    void stop();
    bool running() const { return thread_.joinable(); }
    std::uint16_t port() const { return port_; }
    const std::string& address() const { return config_.address; }
    const std::string& error() const { return error_; }

    // The name of the command the recorder takes a datagram for; "" when it knows none.
    static std::string_view commandName(std::string_view datagram);

  private:
    // RecorderSim reads and changes the state below under mutex_.
    friend class RecorderSim;

    using Clock = std::chrono::steady_clock;
    using Handler = void (SimServer::*)(const std::string&, const udp::Endpoint&);
    struct Command {
        std::string_view name;
        std::string_view prefix;
        std::size_t length;  // the whole datagram
        bool closedByEnd;    // the last three bytes are "end"
        Handler handler;
    };
    static std::span<const Command> commands();
    static const Command* find(std::string_view datagram);

    struct Transfer {
        bool active = false;
        udp::Endpoint peer;
        std::vector<std::string> frames;
        long long lastAcked = -1;
        long long sentUpTo = -1;
    };
    struct Stream {
        udp::Endpoint peer;
        double rate = 0.0;
        std::optional<StreamSchedule> schedule;
        Clock::time_point start{};
        long long sent = 0;                       // packets of the schedule gone out
        long long row = 0;                        // first row of the next packet
        std::deque<std::string> log;              // the last data packets that went out
        long long logged = 0;                     // data packets that went out
        std::optional<Clock::time_point> stopAt;  // told to stop: the stream ends then
    };
    // A channel bound to another loopback address, for datagrams that must come from
    // elsewhere; bound again when the address changes.
    struct ForeignSender {
        udp::Channel channel;
        std::string boundTo;
        void send(const std::string& address, const udp::Endpoint& to, std::string_view bytes);
    };

    void run();
    void handle(const std::string& d, const udp::Endpoint& from);
    void announce();
    int streamWaitMs() const;
    void streamTick();
    void startStream(const udp::Endpoint& peer);
    void endStream();
    // The data packet of the stream's next rows; the stream moves on past them.
    std::string nextStreamPacket();
    // The next data packet of the stream, now, ahead of its schedule.
    void sendStreamPacketNow();
    void logStreamed(const std::string& packet);

    // Command handlers.
    void onPackState(const std::string& d, const udp::Endpoint& from);
    void onNumberSet(const std::string& d, const udp::Endpoint& from);
    void onFileRead(const std::string& d, const udp::Endpoint& from);
    void onFileList(const std::string& d, const udp::Endpoint& from);
    void onClock(const std::string& d, const udp::Endpoint& from);
    void onSystemFrame(const std::string& d, const udp::Endpoint& from);
    void onResumeAnnouncements(const std::string& d, const udp::Endpoint& from);
    void onFormat(const std::string& d, const udp::Endpoint& from);
    void onAddresses(const std::string& d, const udp::Endpoint& from);
    void onAcquisitionQuery(const std::string& d, const udp::Endpoint& from);
    void onAcquisitionSet(const std::string& d, const udp::Endpoint& from);
    void onTrigger(const std::string& d, const udp::Endpoint& from);
    void onDelete(const std::string& d, const udp::Endpoint& from);
    void onSerial(const std::string& d, const udp::Endpoint& from);
    void onSensorTest(const std::string& d, const udp::Endpoint& from);
    void onRecordStop(const std::string& d, const udp::Endpoint& from);
    void onRecordStart(const std::string& d, const udp::Endpoint& from);
    void onRealtimeMode(const std::string& d, const udp::Endpoint& from);
    void onStreamOn(const std::string& d, const udp::Endpoint& from);
    void onStreamOff(const std::string& d, const udp::Endpoint& from);
    void onConfig(const std::string& d, const udp::Endpoint& from);
    void onMac(const std::string& d, const udp::Endpoint& from);

    void sendAsciiRecording(const std::string& request, int index, const udp::Endpoint& to);
    void startBinaryTransfer(const std::string& request, int index, const udp::Endpoint& to);
    void sendBinaryFrom(long long packet);
    int findRecording(std::string_view number) const;

    // A reply to a command, with the reply faults.
    void reply(const udp::Endpoint& to, std::string_view bytes);
    void sendRaw(const udp::Endpoint& to, std::string_view bytes);
    // An answer to a command that is no reply of its own (a list entry, a download's head
    // or data, a refusal): the strays of the plan first, then the datagram.
    void answer(const udp::Endpoint& to, std::string_view bytes);
    void sendStrays(const udp::Endpoint& to, std::string_view answer);
    // One datagram of a burst, with a pause after every paceEvery of them.
    void sendPaced(const udp::Endpoint& to, std::string_view bytes);
    // Data frames with the data faults; paced when there are several.
    void sendData(const udp::Endpoint& to, const std::vector<std::string>& frames);

    SimConfig config_;
    SimDevice device_;
    std::vector<SimRecording> recordings_;
    FaultState faults_;
    Transfer transfer_;
    Stream stream_;
    bool streaming_ = false;
    std::deque<std::string> log_;
    std::size_t ignored_ = 0;
    long long burstCount_ = 0;
    Clock::time_point nextAnnounce_{};
    long long announced_ = 0;

    udp::Channel channel_;
    ForeignSender foreignReply_;
    ForeignSender foreignStream_;
    ForeignSender strayPort_;  // the recorder's address, another port
    std::uint16_t port_ = 0;
    std::string error_;
    mutable std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace recsim
