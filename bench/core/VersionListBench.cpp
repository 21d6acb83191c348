/*
 * Times parsing a generated version list and writing it back, and a log call below the logger's
 * level. The first takes its line count from the benchmark argument; the second also counts
 * allocations over its whole run.
 */
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "support/Allocations.h"

#include <benchmark/benchmark.h>

namespace Vesk {

namespace {

void VersionListReadAndRewrite(benchmark::State& state) {
    std::string text = "#version,10000,0,0\n";
    for (int line = 0; line < state.range(0); ++line)
        text += Format("Arbor/Model/Role/{0}/body.ab,{0:X32},{0},7\n", line);

    GameVersionMgr versions;
    versions.InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("list.txt"));
    // Both steps are timed, so the figure includes writing the list file as well as parsing the
    // text.
    for (auto _ : state) {
        versions.InitLocalVersion(text);
        versions.FlushLocalVersionFile();
    }
}
BENCHMARK(VersionListReadAndRewrite)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void MaskedLogCall(benchmark::State& state) {
    // Too long for a string's inline storage, so copying it into a message would need the heap.
    const std::string path(200, 'x');
    ZLogger::SetLogLevels(LogLevel::ERROR);
    const int64_t before = Testing::AllocationCount();
    for (auto _ : state)
        ZLogger::Info("{0} took {1:F2} s", path, 1.5f);
    // Formatting would allocate for the long text, so none shows that nothing was formatted.
    state.counters["allocations"] = static_cast<double>(Testing::AllocationCount() - before);
}
BENCHMARK(MaskedLogCall);

} // namespace

} // namespace Vesk
