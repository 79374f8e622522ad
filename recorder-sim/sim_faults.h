#pragma once
// The fault switches of the simulated recorder as state: one generator seeded from the
// plan draws every data fault, so that the same seed and the same traffic drop,
// repeat, swap and damage the same frames; counters decide which commands go
// unanswered and which binary heads carry a wrong sum.
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "recorder-sim/recorder_sim.h"

namespace recsim {

// A frame with one byte in its middle flipped (0x5A).
std::string corrupted(std::string frame);

class FaultState {
  public:
    explicit FaultState(const FaultPlan& plan = {});
    // A new plan: the generator is seeded again and the counters start over.
    void reset(const FaultPlan& plan);
    const FaultPlan& plan() const { return plan_; }

    // A command arrived: decides whether its replies are sent.
    void commandReceived();
    bool silent() const { return silent_; }
    // A reply as it goes out (cut when replies are short).
    std::string_view cut(std::string_view reply) const;
    // A binary head goes out: true when it is to carry a wrong sum.
    bool nextHeadIsBad();
    // An ASCII transfer reaches the packet after which it falls quiet: true the first time.
    bool fallQuiet();

    // True with probability p (never for p <= 0, and no draw is taken then).
    bool chance(double p);
    // The datagrams that go out for `frames`, in order: each frame may be dropped,
    // damaged, held back and sent after the next one, or sent twice. With `holdOver` a
    // frame still held at the end waits for the next call (a stream); otherwise it goes
    // last.
    std::vector<std::string> shape(const std::vector<std::string>& frames, bool holdOver = false);
    void forgetHeld() { held_.reset(); }

    // A stray shaped like `answer`: its size and first five bytes, the rest random.
    std::string strayLike(std::string_view answer);
    // The system record as the plan's garbleRecord damages it.
    std::string garbled(std::string record);

  private:
    FaultPlan plan_;
    std::mt19937 random_;
    // Strays and damaged records draw from a generator of their own, so that they leave the
    // data faults' draws as they are.
    std::mt19937 garbage_;
    long long commands_ = 0;
    int heads_ = 0;
    bool fellQuiet_ = false;
    bool silent_ = false;
    std::optional<std::string> held_;
};

}  // namespace recsim
