/*
 * Measures what the frame-cost overlay adds to a frame, then its parts alone: the stamps with the
 * averages, the reading of GPU timing, and the building of a statistics URL. The frame benchmarks
 * differ only in whether the component is added, so their difference is the overlay's cost. Each
 * benchmark that makes a camera destroys its object at the end, so that it takes no part in later
 * frames.
 */
#include "CountAllocations.h"
#include "diagnostics/overlays/InGameStats.h"
#include "diagnostics/statistics/PerfStatManager.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/graphics/RenderTimingPlugin.h"
#include "platform/scene/FrameLoop.h"
#include "support/Pictures.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// A frame of a camera that carries the frame-cost overlay, with or without it.
void FrameWithOverlay(benchmark::State& state, bool overlay) {
    // A global setting, so it is made here rather than left to whichever benchmark ran before.
    Settings::Set("graphics.gpuTiming", "unsupported");
    Screen::SetSize(320, 240);
    const Ref<Camera> camera = Testing::MakeCamera("Main");
    if (overlay)
        camera->sceneObject()->AddComponent<InGameStats>();
    // These frames run before counting starts, so what only the first frames allocate stays out of
    // the figure.
    for (int frame = 0; frame < 3; ++frame)
        FrameLoop::Step(1.0f / 60);
    Testing::CountAllocations(state, [] { FrameLoop::Step(1.0f / 60); });
    DestroyImmediate(camera->sceneObject());
}
BENCHMARK_CAPTURE(FrameWithOverlay, Without, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameWithOverlay, With, true)->Unit(benchmark::kMicrosecond);

/// The stamps and averages alone, as each frame makes them.
void OverlayStamps(benchmark::State& state) {
    const Ref<Camera> camera = Testing::MakeCamera("Stamps");
    const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
    FrameLoop::Step(1.0f / 60);
    // Lives outside the measured call, so the maximum carries over from one iteration to the next.
    float max = 0;
    Testing::CountAllocations(state, [&] {
        stats->BeginOfFrame();
        benchmark::DoNotOptimize(stats->GetAvgValAndUpdateMaxVal(stats->totalTimes(), max));
    });
    DestroyImmediate(camera->sceneObject());
}
BENCHMARK(OverlayStamps);

void GpuTimingReading(benchmark::State& state) {
    Settings::Set("graphics.gpuTiming", "unsupported");
    Testing::CountAllocations(state, [] { benchmark::DoNotOptimize(RenderTimingPlugin::GetTiming()); });
}
BENCHMARK(GpuTimingReading);

void StatisticsUrl(benchmark::State& state) {
    const Ref manager = New<PerfStatManager>();
    manager->SetHostInfo("http://stats.test/perf_info", "", std::string(PerfStatManager::Query));
    // Non-ASCII letters, spaces and an ampersand cannot stand as they are in a URL's query value,
    // so the name exercises escaping too.
    manager->SiData->UserId = "玩家 & friends";
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->BuildUrl(manager->m_infoHost, manager->FsData->ToQuery(), "1700000000"));
}
BENCHMARK(StatisticsUrl);

} // namespace
} // namespace Vesk
