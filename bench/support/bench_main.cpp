// The entry of every bench built on the benchmark library: the library's own, but a run in which
// a benchmark's work failed (it skipped with an error, and printed no figure) ends with status 1,
// so that a failure never reads as a result where only the status is looked at (the smoke tests,
// a script). The report is the console's, or JSON with --benchmark_format=json.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

bool s_failed = false;

template <typename Reporter>
class FailureWatch : public Reporter {
public:
    using Reporter::Reporter;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.error_occurred) s_failed = true;
        Reporter::ReportRuns(runs);
    }
};

std::unique_ptr<benchmark::BenchmarkReporter> DisplayReporter(int argc, char** argv)
{
    const char* format = "console";
    for (int i = 1; i < argc; ++i)
        if (!std::strncmp(argv[i], "--benchmark_format=", 19)) format = argv[i] + 19;
    if (!std::strcmp(format, "json")) return std::make_unique<FailureWatch<benchmark::JSONReporter>>();
    return std::make_unique<FailureWatch<benchmark::ConsoleReporter>>(
        isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular);
}

}  // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<benchmark::BenchmarkReporter> display = DisplayReporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks(display.get());
    benchmark::Shutdown();
    return s_failed ? 1 : 0;
}
