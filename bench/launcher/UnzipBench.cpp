/*
 * Times the applying of an update package, first by calling the updater directly and then through
 * its coroutine while frames are stepped. MakePackage writes the zip and its server list once, and
 * both benchmarks share them. Before each iteration, Prepare puts the local state back to the
 * beginning with the clock stopped.
 */
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/update/GameUpdater.h"
#include "platform/crypto/Md5.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

/// A package of `count` resources of 1 to 4 KiB, as the content server gives it, and its server list.
struct Package {
    std::string zip;
    std::string serverList;
};

// The package is built by the first call and kept for the process, so a later call gets that one
// whatever its count. Both benchmarks pass 20,000.
const Package& MakePackage(int count) {
    static Package package;
    if (!package.zip.empty())
        return package;
    // The fixed seed gives the same sizes and contents in every run, which keeps figures
    // comparable.
    std::mt19937 random(7);
    package.zip = PathUtils::root() + "/bench/up_c_1_x.zip";
    ZipWriter writer(package.zip);
    std::string list;
    for (int i = 0; i < count; ++i) {
        Bytes bytes(1024 + random() % 3072);
        // Values from 0 to 63 use six of the eight bits, so the data can be compressed, but only
        // moderately.
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random() % 64);
        // Spreads the entries over 100 folders: entry 1234 becomes Arbor/Res/34/item_1234.ab.
        const std::string path = Format("Arbor/Res/{0}/item_{1}.ab", i % 100, i);
        Md5 md5;
        md5.Add(bytes);
        list += Format("{0},{1},{2},2\n", path, md5.Finish(), bytes.size());
        writer.Add(path, bytes);
    }
    writer.Add("up_c_1_x.txt", AsBytes(list));
    writer.Commit();
    package.serverList = "#version,1,0,0\n#up_c_1_x.zip,abc,1,1\n" + list;
    return package;
}

std::string Prepare(const Package& package) {
    const Ref versions = GameVersionMgr::Instance();
    versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
    versions->InitLocalVersion("#version,1,0,0\n");
    versions->InitServerVersion(package.serverList);
    // Without this, the second iteration would find the files that the first had put in place.
    fs::remove_all(PathUtils::resRoot() + "/Arbor");
    const std::string copy = PathUtils::upRoot() + "/up_c_1_x.zip";
    fs::create_directories(PathUtils::upRoot());
    // Each iteration works on a copy, so whatever the update does to its zip, the shared package
    // remains.
    fs::copy_file(package.zip, copy, fs::copy_options::overwrite_existing);
    return copy;
}

/// The worker's own time for a package of 20,000 entries; compare with `unzip -q` and `md5sum` over the same file.
void ApplyPackage(benchmark::State& state) {
    ZLogger::SetLogLevels(LogLevel::ERROR);
    const Package& package = MakePackage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string copy = Prepare(package);
        state.ResumeTiming();
        GameUpdater::DoUnzipAndUpdate("up_c_1_x.zip", copy);
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}
// Wall time is what counts here, since processor time of the calling thread would miss waiting and
// work done on other threads.
BENCHMARK(ApplyPackage)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// The same through the update run's task, with frames running meanwhile: "frames" is how many ran.
void ApplyPackageWhileFramesRun(benchmark::State& state) {
    ZLogger::SetLogLevels(LogLevel::ERROR);
    const Package& package = MakePackage(static_cast<int>(state.range(0)));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string copy = Prepare(package);
        state.ResumeTiming();
        bool done = false;
        // The lambda captures nothing, because the closure is gone once this statement ends while
        // the coroutine may still be suspended. Parameters are kept in the coroutine's own frame;
        // the flag they point to outlives it because the loop below waits for it.
        BaseCoroutineHelper::Instance()->StartCoroutine([](std::string copy, bool* done) -> Routine {
            co_await GameUpdater::UnzipAndUpdate("up_c_1_x.zip", copy, nullptr);
            *done = true;
        }(copy, &done));
        while (!done) {
            StepFrames(1, 1.0f / 60);
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(ApplyPackageWhileFramesRun)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace Vesk
