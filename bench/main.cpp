#include "packer/TemporaryFolder.h"
#include "platform/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace benchmark {
// The library's own flags, which its header leaves out.
extern std::string FLAGS_benchmark_out;
extern std::string FLAGS_benchmark_out_format;
} // namespace benchmark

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

/// Writes the file that --benchmark_out names, and remembers whether all of it was written: the library closes that
/// file without a look, so results lost on a full disk ended as success.
class CheckingWrites : public benchmark::BenchmarkReporter {
public:
    explicit CheckingWrites(const std::string& format) : _inner(MakeReporter(format)) {}

    bool ReportContext(const Context& context) override {
        // The library gives this reporter its file only after it is made.
        _inner->SetOutputStream(&GetOutputStream());
        _inner->SetErrorStream(&GetErrorStream());
        return _inner->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override { _inner->ReportRuns(runs); }
    void Finalize() override {
        _inner->Finalize();
        written = static_cast<bool>(GetOutputStream().flush());
    }

    bool written = false;

private:
    static std::unique_ptr<BenchmarkReporter> MakeReporter(const std::string& format) {
        if (format == "console")
            return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
        if (format == "csv") {
            // Still a format that the command line offers.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
            return std::make_unique<benchmark::CSVReporter>();
#pragma clang diagnostic pop
        }
        return std::make_unique<benchmark::JSONReporter>();
    }

    std::unique_ptr<BenchmarkReporter> _inner;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const Vesk::TemporaryFolder scratch;
    scratch.HostApplication();
    NotingFailures reporter;
    const std::string file = benchmark::FLAGS_benchmark_out;
    std::unique_ptr<CheckingWrites> fileReporter;
    if (!file.empty())
        fileReporter = std::make_unique<CheckingWrites>(benchmark::FLAGS_benchmark_out_format);
    // A filter that matches nothing runs nothing, which the library tells of and counts as success: a script that
    // asks for a figure then has none.
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter, fileReporter.get());
    Vesk::FrameLoop::Quit();
    if (!std::cout.flush()) {
        std::cerr << "vesk-bench: the results could not be written to the standard output\n";
        return 1;
    }
    if (fileReporter && ran > 0 && !fileReporter->written) {
        std::cerr << "vesk-bench: the results could not be written to " << file << '\n';
        return 1;
    }
    return ran == 0 || reporter.failed ? 1 : 0;
}
