// Prints, after the usual table, each benchmark's time as a ratio to its reference.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// Benchmarks are paired by name: "Reference/<case>" is the yardstick for "<name>/<case>".
/// Ratios hold on a noisy machine where absolute times do not. Run repeated
/// (--benchmark_repetitions, best with --benchmark_enable_random_interleaving), each side of a
/// ratio is the median of its runs, so that one run the machine slowed down does not decide it.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nratio to reference: time (lower is faster), and its inverse, throughput:\n");
        std::map<std::string, double> medians;
        for (auto &[name, times] : times_)
            medians[name] = median(times);
        for (const auto &[name, time] : medians) {
            const auto slash = name.find('/');
            const std::string family = name.substr(0, slash);
            const std::string rest = slash == std::string::npos ? std::string() : name.substr(slash);
            if (family == "Reference")
                continue;
            const auto reference = medians.find("Reference" + rest);
            if (reference != medians.end() && reference->second > 0)
                std::printf("  %-40s %10.4g   throughput %8.3g\n", name.c_str(), time / reference->second,
                            reference->second / time);
        }
    }

private:
    static double median(std::vector<double> &times)
    {
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> times_;
};

/// main() for a benchmark program that reports ratios.
#define MZ_BENCHMARK_MAIN()                                                                                  \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        RatioReporter reporter;                                                                              \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                        \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
