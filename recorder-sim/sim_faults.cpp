/*
 * Keeps the simulated recorder's fault switches for one plan as state. random_ draws every
 * per-frame data fault in shape, garbage_ fills strays and garbled records, and counters decide
 * silent commands, bad head sums and the single quiet fall. reset reseeds both generators and
 * clears the counters and any held frame, so the same plan with the same traffic repeats the same
 * faults.
 */
#include "recorder-sim/sim_faults.h"

#include <utility>

#include "recorder-sim/sim_frames.h"

namespace recsim {

// The flipped byte is at size / 2, so byte 5 of a 10-byte frame; an empty frame comes back
// unchanged.
std::string corrupted(std::string frame) {
    if (frame.empty()) return frame;
    const std::size_t at = frame.size() / 2;
    frame[at] = static_cast<char>(frame[at] ^ 0x5A);
    return frame;
}

FaultState::FaultState(const FaultPlan& plan) { reset(plan); }

void FaultState::reset(const FaultPlan& plan) {
    plan_ = plan;
    random_.seed(plan.seed);
    garbage_.seed(plan.seed);
    commands_ = 0;
    heads_ = 0;
    fellQuiet_ = false;
    silent_ = false;
    held_.reset();
}

void FaultState::commandReceived() {
    ++commands_;
    // Recomputed on each command: with silentFirst 2, commands 1 and 2 are silent and the third is
    // answered.
    silent_ = plan_.silentAlways || commands_ <= plan_.silentFirst;
}

std::string_view FaultState::cut(std::string_view reply) const {
    // 0 leaves replies whole; substr returns the whole reply when it is shorter than the limit.
    return plan_.shortReplyBytes > 0 ? reply.substr(0, plan_.shortReplyBytes) : reply;
}

// Post-increment: with badHeadSums 2, heads 0 and 1 are bad and every later one is good.
bool FaultState::nextHeadIsBad() { return heads_++ < plan_.badHeadSums; }

bool FaultState::fallQuiet() { return !std::exchange(fellQuiet_, true); }

bool FaultState::chance(double p) {
    // Skipping the draw keeps zero-probability faults from shifting the sequence; p >= 1 always
    // succeeds because the draw lies in [0, 1).
    if (p <= 0.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p;
}

// Per frame the draws come in a fixed order: drop, corrupt, reorder (only while nothing is held),
// duplicate. A held frame goes out after the next sent frame and its twin, so A B C with A held
// yields B A C; a dropped frame does not release it.
std::vector<std::string> FaultState::shape(const std::vector<std::string>& frames, bool holdOver) {
    std::vector<std::string> out;
    for (const std::string& frame : frames) {
        if (chance(plan_.dropData)) continue;
        std::string sent = chance(plan_.corruptData) ? corrupted(frame) : frame;
        if (!held_ && chance(plan_.reorderData)) {
            held_ = std::move(sent);
            continue;
        }
        const bool twice = chance(plan_.duplicateData);
        out.push_back(sent);
        if (twice) out.push_back(std::move(sent));
        if (held_) {
            out.push_back(std::move(*held_));
            held_.reset();
        }
    }
    if (held_ && !holdOver) {
        out.push_back(std::move(*held_));
        held_.reset();
    }
    return out;
}

std::string FaultState::strayLike(std::string_view answer) {
    std::string stray(answer);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = std::min<std::size_t>(5, stray.size()); i < stray.size(); ++i) {
        stray[i] = static_cast<char>(byte(garbage_));
    }
    return stray;
}

std::string FaultState::garbled(std::string record) {
    const int at = plan_.garbleRecord;
    std::uniform_int_distribution<int> byte(0, 255);
    if (at == FaultPlan::kGarbleDigits) {
        for (const auto& [from, size] : wire::kRecordDigitFields) {
            for (std::size_t i = from; i < from + size && i < record.size(); ++i) {
                record[i] = static_cast<char>(byte(garbage_));
            }
        }
    } else if (at >= 0 && static_cast<std::size_t>(at) < record.size()) {
        // Starting at '0' forces at least one draw, and drawing repeats until the byte is neither
        // a digit nor a sign.
        char c = '0';
        while ((c >= '0' && c <= '9') || c == '+' || c == '-')
            c = static_cast<char>(byte(garbage_));
        record[static_cast<std::size_t>(at)] = c;
    }
    return record;
}

}  // namespace recsim
