#pragma once
// Takes the live stream on a thread of its own: switches the stream on, reads the
// recorder's datagrams and hands the data packets' payloads to a sink, until told to stop;
// then switches the stream off and takes what is already waiting before it ends. The window's
// display tick takes what is waiting too (take()), so that while it ticks the datagrams are
// read at its pace, a few at a time: the thread then wakes only every kGatherMs, and keeps
// taking the stream when the window does not.
//
// Only datagrams from the recorder's address and port count: the first of them after
// "ctrlYend" (at a start, and when a running stream is switched on again) is the acknowledge
// (never a packet, whatever it holds), the later ones are packets when they are (byte 0 's',
// the whole payload present). Everything else is read and dropped. While it runs the thread
// holds the session's guard, so no exchange of the window's thread can take a stream datagram
// for its reply (nor interleave with it).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/udp/udp.h"
#include "recorder/channel_session.h"
#include "recorder/recorder_frames.h"

namespace sorvik {

class StreamReceiver {
  public:
    // Takes `count` payloads of 1440 bytes, back to back, in the order they came; called on
    // the thread that took them, one call at a time.
    using Sink = std::function<void(const std::uint8_t* payloads, std::size_t count)>;
    // How long the thread leaves the datagrams that follow a batch in the socket's buffer (for
    // the display tick, or for its own next batch): kGatherMs, or kTickedGatherMs while the
    // display tick takes them; and how many one read takes at most.
    static constexpr int kGatherMs = 100;
    static constexpr int kTickedGatherMs = 500;
    static constexpr std::size_t kBatchRoom = 64;

    explicit StreamReceiver(recorder::ChannelSession& session);
    ~StreamReceiver();
    StreamReceiver(const StreamReceiver&) = delete;
    StreamReceiver& operator=(const StreamReceiver&) = delete;

    // Starts the thread, which drains what is pending, sends "ctrlYend" to `recorder` and
    // takes the stream. False (no thread) when the session has no channel or another thread
    // holds its guard.
    bool start(const udp::Endpoint& recorder, Sink sink);
    // Sends "ctrlNend", takes the datagrams already waiting, ends the thread. Harmless when
    // not running.
    void stop();
    // Takes the datagrams waiting now and hands the packets among them to the sink, on the
    // calling thread; nothing when not running.
    void take();
    // Switches the running stream on again: the thread takes the datagrams already waiting
    // (packets of the stream so far), sends "ctrlYend" and takes the next datagram from the
    // recorder as its acknowledge, as at a start. False when not running.
    bool restart();

    bool running() const { return thread_.joinable(); }
    // The acknowledge of the current stream has come.
    bool acknowledged() const { return acknowledged_.load(); }
    // When the last packet was taken; the moment the stream was switched on (or on again)
    // while none came since.
    std::chrono::steady_clock::time_point lastPacketAt() const;

    struct Counts {
        std::uint64_t packets = 0;  // handed to the sink
        std::uint64_t ignored = 0;  // from the recorder, but no packet (after the acknowledge)
        std::uint64_t foreign = 0;  // from elsewhere
    };
    Counts counts() const;

  private:
    void run(std::promise<bool>& started);
    // take() with takeMutex_ held.
    void takeLocked();
    void wake();

    recorder::ChannelSession& session_;
    udp::Endpoint recorder_;
    Sink sink_;
    std::thread thread_;
    std::atomic<bool> running_{false};   // the thread reads the stream
    std::atomic<bool> tickTook_{false};  // take() was called since the thread's last pause
    // One taker at a time, in the order the datagrams came; its buffers.
    std::mutex takeMutex_;
    udp::DatagramBatch batch_{kBatchRoom, recorder::kMaxDatagram};
    std::vector<std::uint8_t> payloads_;
    int wake_ = -1;  // eventfd that ends the wait
    std::atomic<bool> stopping_{false};
    std::atomic<bool> restarting_{false};
    std::atomic<bool> acknowledged_{false};
    std::atomic<std::uint64_t> packets_{0}, ignored_{0}, foreign_{0};
    std::atomic<std::chrono::steady_clock::rep> lastPacketAt_{0};
    void markPacketTime();
};

}  // namespace sorvik
