#include "packer/TemporaryFolder.h"
#include "platform/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

/// The reporter that the command line asks for, which also remembers whether a benchmark stopped with an error: the
/// library reports one as a row of its own and ends as if all had gone well.
class NotingFailures : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return _shown.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            failed = failed || run.error_occurred;
        _shown.ReportRuns(runs);
    }
    void Finalize() override { _shown.Finalize(); }

    bool failed = false;

private:
    benchmark::BenchmarkReporter& _shown = *benchmark::CreateDefaultDisplayReporter();
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const Vesk::TemporaryFolder scratch;
    scratch.HostApplication();
    NotingFailures reporter;
    // A filter that matches nothing runs nothing, which the library tells of and counts as success: a script that
    // asks for a figure then has none.
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    Vesk::FrameLoop::Quit();
    if (!std::cout.flush()) {
        std::cerr << "vesk-bench: the results could not be written to the standard output\n";
        return 1;
    }
    return ran == 0 || reporter.failed ? 1 : 0;
}
