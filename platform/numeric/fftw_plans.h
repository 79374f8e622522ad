#pragma once
// What every user of FFTW's planner in this library shares: planning (FFTW_ESTIMATE) is not
// thread-safe in FFTW, so plan creation and destruction take one mutex; executing a plan on new
// arrays is thread-safe. FFTW's threads are set up before the planner is first used.
#include <fftw3.h>

#include <memory>
#include <mutex>

namespace numeric::detail {

// The one mutex around FFTW's planner (its first use sets up FFTW's threads).
std::mutex& plannerMutex();

class PlannerLock {
  public:
    PlannerLock();
    ~PlannerLock();
    PlannerLock(const PlannerLock&) = delete;
    PlannerLock& operator=(const PlannerLock&) = delete;

  private:
    std::lock_guard<std::mutex> lock_;
};

// Destroys a plan under the planner's lock (or at once when this thread holds it).
struct PlanDeleter {
    void operator()(fftw_plan_s* p) const;
};
using PlanPtr = std::shared_ptr<fftw_plan_s>;

}  // namespace numeric::detail
