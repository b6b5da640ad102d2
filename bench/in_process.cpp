// Runs the in-process benchmarks and keeps the median of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iostream>

#include "bench/bench.h"

namespace {

// Google Benchmark's own report on standard error, the medians kept.
class Collector : public benchmark::ConsoleReporter {
public:
    explicit Collector(Timings& timings) : benchmark::ConsoleReporter(OO_Tabular), timings_(timings) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            // Manual times are the thread's CPU time already (pass_benchmarks.cpp).
            bool manual = run.run_name.time_type == "manual_time";
            double t = manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            double ns = t * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            timings_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Timings& timings_;
};

}  // namespace

Timings run_in_process_benchmarks(int argc, char** argv) {
    // Repetitions interleaved, so that a busy moment of the machine falls on all of them alike.
    std::vector<std::string> defaults = {"--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true",
                                         "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.3"};
    std::vector<char*> args{argv[0]};
    for (std::string& d : defaults) args.push_back(d.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Timings timings;
    Collector collector(timings);
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    return timings;
}
