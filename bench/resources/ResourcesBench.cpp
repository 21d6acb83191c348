/*
 * Times the resource manager with many resources cached: a request for one that is already there,
 * and an update with nothing to load. Both cases first go through FillCache, whose static state
 * lasts for the whole process, so the cache only grows and later runs reuse it.
 */
#include "core/game/TimeHelper.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "resources/manager/ResManager.h"
#include "support/Allocations.h"
#include "support/Content.h"

#include <benchmark/benchmark.h>

namespace Vesk {

namespace {

constexpr int MostCached = 10'000;

/// The point keeps the manager from looking for a variant of the path.
std::string PathOf(int index) {
    return Format("Bench.Cached/{0}", index);
}

Ref<LoadParam> Request(int index, LoadFinished onLoaded) {
    return New<LoadParam>(PathOf(index), std::move(onLoaded), Any(), LoadPriority::Normal,
                          BaseResLoadType::BRLT_ResourceLoad, RIContentType::RICT_RESOBJ, true, true);
}

void Tick() {
    TimeHelper::Update();
    ResManager::Instance()->Update();
    StepFrames(1);
}

/// Caches built-in resources until there are `count`, each held once so that no sweep takes it.
void FillCache(int count) {
    static bool isPacked = false;
    if (!std::exchange(isPacked, true)) {
        Testing::Sources sources;
        for (int index = 0; index < MostCached; ++index)
            sources.emplace_back(Format("builtin.ab/{0}.txt", PathOf(index)), "cached");
        Testing::Pack(sources);
    }
    // Only the missing part is requested: after a run with 100, a call for 10,000 loads indexes
    // 100 to 9,999 and starts counting answers at 100. A smaller count loads nothing.
    static int cached = 0;
    int answered = cached;
    for (int index = cached; index < count; ++index)
        ResManager::Instance()->LoadRes(Request(index, [&answered](const LoadResult&) { ++answered; }));
    // The callbacks write to a local by reference, so this must not return before all of them have
    // run.
    while (answered < count)
        Tick();
    cached = std::max(cached, count);
}

void CacheHit(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FillCache(count);
    int misses = 0;
    // Gives back the reference that came with the answer, so the count stays at the one FillCache
    // holds however many iterations run.
    const LoadFinished release = [&misses](const LoadResult& result) {
        if (result.item)
            result.item->ReleaseRef();
        else
            ++misses;
    };
    std::vector<Ref<LoadParam>> requests;
    // Spreads about a hundred requests over the cache: the step is 1 for 100 entries and 100 for
    // 10,000. The lower bound of 1 keeps the loop moving when count is below 100. Building them
    // here keeps path formatting out of the timing.
    for (int index = 0; index < count; index += std::max(1, count / 100))
        requests.push_back(Request(index, release));

    size_t next = 0;
    for (auto _ : state) {
        ResManager::Instance()->LoadRes(requests[next]);
        next = next + 1 == requests.size() ? 0 : next + 1;
    }
    if (misses > 0)
        state.SkipWithError("a request was not answered from the cache");
}
// The smaller size has to come first, since entries are not removed between runs.
BENCHMARK(CacheHit)->Arg(100)->Arg(MostCached);

void IdleUpdate(benchmark::State& state) {
    FillCache(MostCached);
    const int64_t before = Testing::AllocationCount();
    for (auto _ : state)
        ResManager::Instance()->Update();
    state.counters["allocations"] = static_cast<double>(Testing::AllocationCount() - before);
}
BENCHMARK(IdleUpdate);

} // namespace

} // namespace Vesk
