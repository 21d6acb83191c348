/*
 * Times two things: calls from Lua into C++, and a frame in which 10,000 objects have nothing to
 * do. The Lua cases run the same Add through the native module and through a binding written here
 * on the raw Lua API, as a figure to compare with. Each binding is timed with the function held in
 * a local and with a lookup on every call.
 */
#include "platform/Counter.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/script/LuaVm.h"
#include "support/Allocations.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace Vesk {
namespace {

constexpr int CallsPerRun = 10'000;

Counter& CheckCounter(lua_State* state) {
    // The userdata block holds a pointer, not the counter itself, hence two dereferences. An
    // argument without the Counter metatable raises a Lua error.
    return **static_cast<Counter**>(luaL_checkudata(state, 1, "Counter"));
}

int AddByHand(lua_State* state) {
    lua_pushinteger(state, CheckCounter(state).Add(static_cast<int>(luaL_checkinteger(state, 2))));
    return 1;
}

/// The class has a field, so it needs an `__index` function. This one looks for a method first.
int IndexByHand(lua_State* state) {
    lua_pushvalue(state, 2);
    // A method that is found stays on top as the result. For total, the integer is pushed above
    // the nil and only the top value is returned; another unknown name returns the nil.
    if (lua_rawget(state, lua_upvalueindex(1)) == LUA_TNIL && std::strcmp(luaL_checkstring(state, 2), "total") == 0)
        lua_pushinteger(state, CheckCounter(state).total);
    return 1;
}

int OpenByHand(lua_State* state) {
    *static_cast<Counter**>(lua_newuserdatauv(state, sizeof(Counter*), 0)) = SharedInstance<Counter>().get();
    luaL_newmetatable(state, "Counter");
    constexpr luaL_Reg methods[] = {{"Add", AddByHand}, {}};
    luaL_newlib(state, methods);
    // Pops the method table into upvalue 1, where IndexByHand reads it, and leaves the metatable
    // at -2 for the next line.
    lua_pushcclosure(state, IndexByHand, 1);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
    return 1;
}

/// `add(counter, 0)` is the call alone, and `counter:Add(0)` finds the method as well.
void LuaCall(benchmark::State& state, const std::string& counter, const std::string& call) {
    const auto vm = New<LuaVm>();
    vm->AddModule("by_hand", OpenByHand);
    const std::string code = "local counter = " + counter + "; local add = counter.Add; " +
                             "return function(n) for i = 1, n do " + call + " end end";
    const auto run = vm->DoString(code).front().Get<Delegate<void(int)>>();
    // Each pass counts as 10,000 iterations, so the reported time is per call and the entry into
    // Lua is spread over them.
    while (state.KeepRunningBatch(CallsPerRun))
        run(CallsPerRun);
    vm->Dispose();
}
BENCHMARK_CAPTURE(LuaCall, Generated, "require('native').Bench.Counter()", "add(counter, 0)");
BENCHMARK_CAPTURE(LuaCall, ByHand, "require('by_hand')", "add(counter, 0)");
BENCHMARK_CAPTURE(LuaCall, GeneratedWithLookUp, "require('native').Bench.Counter()", "counter:Add(0)");
BENCHMARK_CAPTURE(LuaCall, ByHandWithLookUp, "require('by_hand')", "counter:Add(0)");

void IdleFrame(benchmark::State& state) {
    struct Idle : Component {};
    const Ref<SceneObject> root = SceneObject::Create();
    for (int i = 0; i < 10'000; ++i) {
        const Ref<SceneObject> object = SceneObject::Create();
        object->transform()->SetParent(root->transform());
        object->AddComponent<Idle>();
    }
    FrameLoop::Step(1.0f / 60);

    const int64_t before = Testing::AllocationCount();
    for (auto _ : state)
        FrameLoop::Step(1.0f / 60);
    const int64_t allocations = Testing::AllocationCount() - before;
    // The total over all timed frames, not an average per frame.
    state.counters["allocations"] = static_cast<double>(allocations);
    DestroyImmediate(root);
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vesk
