// The console reporter that also keeps each benchmark's time, for the ratios printed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::vector<double>& all = repetitions_[run.benchmark_name()];
            all.push_back(run.GetAdjustedRealTime());
            times[run.benchmark_name()] = median(all);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Real time per iteration by the benchmark's full name, in the reporter's time unit: the
    // median of the repetitions (--benchmark_repetitions), which a busy machine disturbs least.
    std::map<std::string, double> times;

private:
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> repetitions_;
};

} // namespace bench
