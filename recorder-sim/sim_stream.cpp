/*
 * Gives the live stream's samples per second for a rate code, the time each packet falls due, and
 * the bytes of its data packets. StreamSchedule turns a rate and a StreamPlan into an interval, a
 * burst size and a periodic gap; dueAt maps a packet number to its time and dueBy inverts that by
 * binary search. liveRows and packetShapedAck fill a SimRecording slice of kRowsPerPacket
 * four-channel rows and encode it with frames().
 */
#include "recorder-sim/sim_stream.h"

#include <algorithm>
#include <cmath>

#include "recorder-sim/sim_frames.h"

namespace recsim {

std::optional<double> streamRate(int rateCode) {
    // The samples per second of the recordings' codes 6 to 12, times 0.9375.
    constexpr double kRates[] = {93.75, 187.5, 468.75, 937.5, 1875.0, 4687.5, 9375.0};
    // Code 9, for instance, reads kRates[3], which is 937.5.
    if (rateCode < 6 || rateCode > 12) return std::nullopt;
    return kRates[rateCode - 6];
}

StreamSchedule::StreamSchedule(double samplesPerSecond, const StreamPlan& plan)
    : interval_(plan.intervalMs > 0
                    ? std::chrono::nanoseconds(std::chrono::milliseconds(plan.intervalMs))
                    : std::chrono::nanoseconds(std::llround(
                          1e9 * static_cast<double>(wire::kRowsPerPacket) / samplesPerSecond))),
      burst_(std::max(1, plan.burstPackets)),
      gapEvery_(std::max(0, plan.gapEvery)),
      gap_(std::chrono::milliseconds(std::max(0, plan.gapMs))) {
    // A rate so high that the rounded interval is 0 ns would make dueBy divide by zero, so one
    // nanosecond is the floor.
    if (interval_.count() < 1) interval_ = std::chrono::nanoseconds(1);
}

std::chrono::nanoseconds StreamSchedule::dueAt(long long packet) const {
    // Integer division rounds a packet down to its burst's first packet, so a whole burst shares
    // one time. With a burst of 3 and 96 ms, packets 3, 4 and 5 are all due at 288 ms. Each full
    // gapEvery packets add one gap.
    std::chrono::nanoseconds at = interval_ * (packet / burst_ * burst_);
    if (gapEvery_ > 0) at += gap_ * (packet / gapEvery_);
    return at;
}

long long StreamSchedule::dueBy(std::chrono::nanoseconds elapsed) const {
    if (elapsed < std::chrono::nanoseconds(0)) return 0;
    // dueAt never falls as the packet number grows, and packet k is due no earlier than
    // (k - burst + 1) intervals: the first packet not yet due lies in [0, high].
    long long low = 0;
    long long high = elapsed / interval_ + burst_ + 1;
    while (low < high) {
        const long long mid = low + (high - low) / 2;
        // The search finds the first packet due after elapsed, which is also the count already
        // due. At 96 ms, burst 1 and no gaps, 200 ms gives 3: the packets at 0, 96 and 192 ms.
        if (dueAt(mid) <= elapsed) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

std::string liveRows(long long firstRow, double samplesPerSecond, const LiveSignal& signal) {
    SimRecording slice;
    slice.samples.resize(wire::kRowsPerPacket * 4);
    for (std::size_t i = 0; i < slice.samples.size(); ++i) {
        const std::size_t c = i % 4;
        const double t =
            static_cast<double>(firstRow + static_cast<long long>(i / 4)) / samplesPerSecond;
        const long long row = firstRow + static_cast<long long>(i / 4);
        // The counter channel carries the row number, wrapped below 8388608, in place of the sine.
        if (static_cast<int>(c) == signal.counterChannel) {
            slice.samples[i] = static_cast<std::int32_t>(row % 8388608);
            continue;
        }
        slice.samples[i] = wire::sample24(
            signal.dc[c] + signal.amplitude[c] * std::sin(2.0 * M_PI * signal.frequencyHz * t));
    }
    return slice.frames();
}

std::string packetShapedAck() {
    SimRecording slice;
    slice.samples.resize(wire::kRowsPerPacket * 4);
    for (std::size_t i = 0; i < slice.samples.size(); ++i) {
        slice.samples[i] = kPacketShapedAckCounts[i % 4];
    }
    return wire::dataPacket(slice.frames());
}

}  // namespace recsim
