/*
 * Times the pool once everything it needs is loaded: a tick with no new requests, and a request
 * for a loaded asset followed at once by its release. Both cases use one WarmPool, whose
 * constructor does the loading by ticking the pool until the objects are there. Requests go
 * through a Holder, which serves as both callbacks of its own result.
 */
#include "core/game/StrForCS.h"
#include "platform/scene/ManualFrames.h"
#include "support/ResourceManager.h"
#include "world/pool/DuckLoadMgr.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// Holds one slot and swaps in whatever arrives.
class Holder final : public Object, public ILen, public ILoad {
public:
    float GetLen(const Ref<Transform>&) override { return 10; }
    void OK() override { handle->Combine(); }
    void Crash(const std::string&) override {}

    Ref<DuckResult> handle;
};

/// Ten templates and an asset, each loaded, with twenty instances handed out.
struct WarmPool {
    WarmPool() {
        Testing::Sources sources{{"Bench/Paint.ab/Paint.asset", R"({"$type": "Material"})"}};
        for (int i = 0; i < 10; ++i)
            sources.emplace_back("Bench/T" + std::to_string(i) + ".ab/T" + std::to_string(i) + ".template", "{}");
        Testing::StartResourceManager(sources);
        DuckLoadMgr::Init();
        StrForCS::AddStr("");
        for (int i = 0; i < 10; ++i)
            ids.push_back(StrForCS::AddStr("Bench/T" + std::to_string(i)));
        asset = StrForCS::AddStr("Bench/Paint");
        // Two holders per template: i % 10 gives holders 0 and 10 the first one.
        for (int i = 0; i < 20; ++i)
            holders.push_back(Ask(ids[size_t(i % 10)]));
        RunUntil([&] {
            DuckLoadMgr::Instance()->Update(0.001f);
            return std::all_of(holders.begin(), holders.end(),
                               [](const Ref<Holder>& h) { return bool(h->handle->ob()); });
        });
        // The first request only starts the load and is dropped. Each poll below then asks anew
        // and looks at once, so the wait ends when a request is filled without a further tick,
        // which is the state the second benchmark needs.
        Ask(asset)->handle->Del();
        RunUntil([&] {
            DuckLoadMgr::Instance()->Update(0.001f);
            return bool(Ask(asset)->handle->ob());
        });
    }

    static Ref<Holder> Ask(int id) {
        const Ref holder = New<Holder>();
        holder->handle = DuckLoadMgr::Instance()->GenDuckResult(holder, holder);
        // The handle has to be stored before this call, because OK uses it and can run as soon as
        // the work starts.
        holder->handle->ReadyToWork(id);
        return holder;
    }

    std::vector<int> ids;
    int asset = 0;
    std::vector<Ref<Holder>> holders;
};

WarmPool& Pool() {
    // Built on first use and then shared, so the benchmarks call Pool before their loops to keep
    // the warm-up out of the timing.
    static WarmPool pool;
    return pool;
}

void BM_PoolTickWhenWarm(benchmark::State& state) {
    Pool();
    for (auto _ : state)
        DuckLoadMgr::Instance()->Update(0.016f);
}
BENCHMARK(BM_PoolTickWhenWarm);

void BM_RequestAndReleaseALoadedAsset(benchmark::State& state) {
    const int asset = Pool().asset;
    const Ref holder = New<Holder>();
    for (auto _ : state) {
        holder->handle = DuckLoadMgr::Instance()->GenDuckResult(holder, holder);
        holder->handle->ReadyToWork(asset);
        holder->handle->Del();
    }
    // Lets go of the last result, which the loop has already released with Del but the holder
    // still refers to.
    holder->handle = nullptr;
}
BENCHMARK(BM_RequestAndReleaseALoadedAsset);

} // namespace
} // namespace Vesk
