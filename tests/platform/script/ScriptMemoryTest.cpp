#include "platform/Samples.h"
#include "platform/object/Format.h"
#include "platform/script/modules/LuaModules.h"
#include "support/RefusingAllocator.h"
#include "support/Script.h"

#include <gmock/gmock.h>
#include <lua.hpp>

namespace Vesk {
namespace {

using Testing::RefusingAllocator;
using Testing::Script;

/// Everything the scripts reach of the bindings in one chunk; `gadget` is native.
constexpr const char* UsesTheBindings = R"lua(
    local Gadget = native.Samples.Gadget
    local made = Gadget()
    made.grid = {{1, 2}, {3}}
    local row = made.grid[2]
    table.insert(row, 4)
    made.callback = function(n) return n + #row end
    assert(made:Fire(1) == 3)
    gadget.callback = function(n) return n * 2 end
    assert(gadget:Fire(2) == 4)
    gadget.changed:AddListener(function(n) made._hidden = n end)
    gadget.changed(5)
    assert(made._hidden == 5)
    assert(Gadget.Tell({Hear = function(self, word) return #word end}) == 5)
    gadget.listener = made
    local co = coroutine.wrap(function() coroutine.yield(Gadget.Pass(gadget)) return native.Vector3(1, 2, 3) end)
    assert(rawequal(co(), gadget) and co().y == 2)
    assert(not pcall(Gadget.Throw))
    assert(tostring(made):find("Gadget"))
    for _, value in pairs(made.grid) do assert(#value > 0) end
)lua";

/// The native modules, each opened and used once.
constexpr const char* UsesTheModules = R"lua(
    local json = require "rapidjson"
    local text = '{"a":[1,2.5,null,"x"],"b":{"c":true}}'
    assert(json.encode(json.decode(text)) == text)
    local conv, buffer = require "pb.conv", require("pb.buffer")()
    buffer:varint(3 << 3)
    buffer:varint(conv.encode_sint32(-300))
    buffer:bytes("Ann")
    local slice = require("pb.slice")(buffer:result())
    assert(slice:varint() == 24 and conv.decode_sint32(slice:varint()) == -300 and slice:bytes() == "Ann")
    local ffi = require "ffi"
    ffi.cdef "int abs(int); char *strchr(const char *, int);"
    assert(ffi.C.abs(-3) == 3 and ffi.string(ffi.C.strchr("key=value", 61)) == "=value")
)lua";

// A script whose allocation is refused gets a Lua error where it was, and the bindings are left whole: the same chunk
// then runs, and at the close every native object that the scripts held is let go.
TEST(ScriptMemory, ARefusedAllocationLeavesTheBindingsWhole) {
    for (const char* chunk : {UsesTheBindings, UsesTheModules})
        for (int64_t refusal = 0;; ++refusal) {
            const auto gadget = New<Gadget>();
            RefusingAllocator allocator;
            bool refused = false;
            {
                Script script;
                script.Set("gadget", gadget);
                script.vm->AddModule("rapidjson", Lua::OpenJson);
                script.vm->AddModule("ffi", Lua::OpenFfi);
                script.vm->AddModule("pb.conv", Lua::OpenPbConv);
                script.vm->AddModule("pb.buffer", Lua::OpenPbBuffer);
                script.vm->AddModule("pb.slice", Lua::OpenPbSlice);
                allocator.Arm(refusal);
                try {
                    script.Run(chunk);
                } catch (const LuaError& error) {
                    EXPECT_THAT(error.what(), testing::HasSubstr("not enough memory")) << "refusal " << refusal;
                }
                refused = allocator.refused;
                allocator.Disarm();
                EXPECT_NO_THROW(script.Run(chunk)) << "refusal " << refusal;
                gadget->callback = {};
                gadget->changed.Clear();
                gadget->listener = {};
            }
            EXPECT_EQ(gadget->HolderCount(), 1) << "refusal " << refusal;
            if (!refused || HasFailure())
                break;
        }
}

// A state that cannot be made, or whose libraries cannot all be opened, is a Lua error, and leaves nothing behind that
// is counted as open.
TEST(ScriptMemory, AVmThatCannotBeMadeIsALuaError) {
    const int64_t before = LuaVm::totalMemoryInUse();
    RefusingAllocator allocator;
    for (int64_t refusal = 0;; ++refusal) {
        allocator.Arm(refusal);
        Ref<LuaVm> vm;
        try {
            vm = New<LuaVm>();
        } catch (const LuaError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("not enough memory")) << "refusal " << refusal;
        }
        EXPECT_EQ(LuaVm::totalMemoryInUse() - before, vm ? vm->memoryInUse() : 0) << "refusal " << refusal;
        if (vm)
            vm->Dispose();
        if ((vm && !allocator.refused) || HasFailure())
            break;
    }
}

// A collection at every step of the scripts, callbacks, finalizers and coroutines included, frees nothing that native
// code or the scripts still reach.
TEST(ScriptMemory, ACollectionAtEveryStepFreesNothingInUse) {
    const auto gadget = New<Gadget>();
    {
        Script script;
        script.Set("gadget", gadget);
        script.vm->Protected([](lua_State* state) {
            lua_sethook(
                state, [](lua_State* inner, lua_Debug*) { lua_gc(inner, LUA_GCCOLLECT); }, LUA_MASKCOUNT, 1);
        });
        script.Run(UsesTheBindings);
        script.Run(UsesTheBindings);
        gadget->callback = {};
        gadget->changed.Clear();
        gadget->listener = {};
    }
    EXPECT_EQ(gadget->HolderCount(), 1);
}

} // namespace
} // namespace Vesk
