// The console reporter that also keeps each benchmark's time, for the ratios printed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Initialises Google Benchmark with repetitions run in random order unless the command line
// says otherwise: a peer and its rival then share the machine's quiet and busy moments.
inline void initializeInterleaved(int* argc, char** argv, int repetitions = 9)
{
    static std::vector<std::string> defaults;
    static std::vector<char*> arguments;
    defaults = {"--benchmark_repetitions=" + std::to_string(repetitions),
                "--benchmark_enable_random_interleaving=true"};
    arguments.assign(argv, argv + *argc);
    // The program's own arguments come last, so they win.
    arguments.insert(arguments.begin() + 1, {defaults[0].data(), defaults[1].data()});
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(argc, arguments.data());
}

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
