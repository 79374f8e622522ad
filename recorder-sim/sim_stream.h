#pragma once
// The live stream's pacing: the samples per second the recorder streams at for each
// rate code of the real-time mode frame, and the schedule of its packets.
#include <chrono>
#include <optional>
#include <string>

#include "recorder-sim/recorder_sim.h"

namespace recsim {

// Samples per second of the live stream for a rate code: 93.75 at code 6 up to 9375 at
// code 12 (the rates of the recordings scaled by 0.9375). nullopt for every other code:
// the recorder streams nothing then.
std::optional<double> streamRate(int rateCode);

// When each packet of a stream is due, counted from the stream's start. One packet
// carries 90 rows, so packets are 90 / rate seconds apart (or plan.intervalMs); they go
// out plan.burstPackets at a time, each burst when its first packet is due, and after
// every plan.gapEvery packets the schedule pauses plan.gapMs.
class StreamSchedule {
  public:
    StreamSchedule(double samplesPerSecond, const StreamPlan& plan);

    std::chrono::nanoseconds interval() const { return interval_; }
    // The time packet k (from 0) is due.
    std::chrono::nanoseconds dueAt(long long packet) const;
    // How many packets are due by `elapsed`.
    long long dueBy(std::chrono::nanoseconds elapsed) const;

  private:
    std::chrono::nanoseconds interval_;
    long long burst_;
    long long gapEvery_;
    std::chrono::nanoseconds gap_;
};

// The 1440 bytes of 90 rows of the live signal from row `firstRow` on (by default a 10 Hz
// sine of a different size on each channel).
std::string liveRows(long long firstRow, double samplesPerSecond,
                     const LiveSignal& signal = LiveSignal{});

// The acknowledge of "ctrlYend" of a recorder that sends it shaped like a data packet.
std::string packetShapedAck();

}  // namespace recsim
