#include "battle/actors/CatMgr.h"
#include "platform/script/LuaValue.h"
#include "platform/script/LuaVm.h"
#include "support/Allocations.h"
#include "world/pool/DuckLoadMgr.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// Walking actors on a long straight walk, each turned and blended as it starts. One run is a logic tick: every
/// actor's `Update`, then three frames of `UpdateShow`, as at 60 frames a second.
constexpr const char* Battle = R"(
local native = require "native"
local DetNumber, DetVector3, CatMgr = native.DetNumber, native.DetVector3, native.CatMgr
local count = actorCount
local actors = {}
for i = 1, count do
    local actor = CatMgr.Instance:GenCat(1)
    actor:PosTo(DetVector3(i % 40, 0, i // 40))
    actor:SetMoveSpeed(DetNumber(1, 100))
    actor:MoveTo(DetVector3(i % 40, 0, 100000), nil)
    actors[i] = actor
end
local third = 1 / 3
return function()
    for i = 1, count do actors[i]:Update() end
    for frame = 1, 3 do
        for i = 1, count do actors[i]:UpdateShow(third) end
    end
end
)";

void TickActors(benchmark::State& state) {
    DuckLoadMgr::Init();
    CatMgr::Init();
    const auto vm = New<LuaVm>();
    vm->Globals()->Set("actorCount", state.range(0));
    const auto tick = vm->DoString(Battle).front().Get<Delegate<void()>>();
    for (int warm = 0; warm < 10; ++warm)
        tick();

    const int64_t before = Testing::AllocationCount();
    for (auto _ : state)
        tick();
    state.counters["allocations"] = static_cast<double>(Testing::AllocationCount() - before);
    state.counters["per actor"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    vm->Dispose();
    CatMgr::Instance()->Destroy();
}
BENCHMARK(TickActors)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vesk
