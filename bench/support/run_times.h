#pragma once
// A console reporter that also keeps each benchmark run's real time per iteration, by the
// run's arguments ("6500000/0") and by its name with them ("BM_Bw_BPF/6500000"), and its
// counters by that name, for the goals printed after the table.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchsupport {

class RunTimes : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double s = r.real_accumulated_time / double(r.iterations);
                const std::string name = r.run_name.function_name +
                                         (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
                seconds[r.run_name.args] = s;
                byName[name] = s;
                for (const auto& [counter, value] : r.counters) counters[name][counter] = value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration of the run `name` (function and arguments), if it ran.
    std::optional<double> time(const std::string& name) const {
        const auto it = byName.find(name);
        if (it == byName.end()) return std::nullopt;
        return it->second;
    }
    // The counter `counter` of the run `name`, if it ran.
    std::optional<double> counter(const std::string& name, const std::string& counter) const {
        const auto it = counters.find(name);
        if (it == counters.end()) return std::nullopt;
        const auto c = it->second.find(counter);
        if (c == it->second.end()) return std::nullopt;
        return c->second.value;
    }
    std::map<std::string, double> seconds;  // by the run's arguments
    std::map<std::string, double> byName;   // by the run's function and arguments
    std::map<std::string, std::map<std::string, benchmark::Counter>> counters;  // by name
};

}  // namespace benchsupport
