#include "platform/script/LuaLeakCheck.h"

#include "platform/object/Format.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <optional>

namespace Vesk {
namespace {

TEST(LuaLeakCheckTest, NamesTheTablesThatOnlyGrow) {
    const Ref<LuaVm> vm = New<LuaVm>();
    vm->DoString(R"(
        local history = {}
        Game = {queue = {}}
        function Game.Play() history[#history + 1] = true end)");
    LuaLeakCheck leaks(*vm);

    vm->DoString("Game.Play() Game.queue[1] = true");
    EXPECT_EQ(leaks.Check(*vm), 2);
    vm->DoString("Game.Play() Game.queue[1] = nil");
    EXPECT_EQ(leaks.Check(*vm), 1);
    EXPECT_THAT(leaks.Report(*vm, 10), testing::EndsWith("\n_G.Game.Play.(local history) grew from 0 to 2"));
    EXPECT_THAT(leaks.Report(*vm, 2), testing::HasSubstr("\n...Play.(local history)"));
    vm->Dispose();
}

/// Hands a freed block out again for the next block of its size, as a device's allocator may: only then is a new table
/// sure to take the place of one that was collected.
struct ReusingAllocator {
    std::unordered_map<size_t, std::vector<void*>> freed;

    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
        auto& blocks = static_cast<ReusingAllocator*>(self)->freed;
        if (newSize == 0) {
            if (block)
                blocks[oldSize].push_back(block);
            return nullptr;
        }
        if (!block && !blocks[newSize].empty()) {
            void* reused = blocks[newSize].back();
            blocks[newSize].pop_back();
            return reused;
        }
        return std::realloc(block, newSize);
    }

    ~ReusingAllocator() {
        for (const auto& [size, list] : freed)
            for (void* block : list)
                std::free(block);
    }
};

// A table that was collected is not the new one that takes its address: the new one had once grown from the old one's
// size and been named as a leak.
TEST(LuaLeakCheckTest, ANewTableIsNotTheCollectedOneAtItsAddress) {
    ReusingAllocator allocator;
    const Ref<LuaVm> vm = New<LuaVm>();
    vm->Protected([&](lua_State* state) { lua_setallocf(state, ReusingAllocator::Allocate, &allocator); });
    vm->DoString("Game = {old = {1}}");
    LuaLeakCheck leaks(*vm);

    const bool isReused = vm->DoString(R"(
        local address = tostring(Game.old)
        Game.old = nil
        collectgarbage()
        Game.new = {1, 2, 3}
        return tostring(Game.new) == address)")
                              .front()
                              .Get<bool>();
    ASSERT_TRUE(isReused);
    EXPECT_EQ(leaks.Check(*vm), 0);
    EXPECT_THAT(leaks.Report(*vm, 10), testing::Not(testing::HasSubstr("grew")));
    vm->Dispose();
}

// The check keeps its own table weakly and makes it itself: scripts that replace `setmetatable`, as a class library
// may, made it crash on an empty result, or hold every table it had seen for good.
TEST(LuaLeakCheckTest, ScriptsThatReplaceSetmetatableDoNotChangeTheCheck) {
    for (const char* replacement : {"function(t, mt) end", "function(t, mt) return raw(t, {}) end", "nil"}) {
        const Ref<LuaVm> vm = New<LuaVm>();
        vm->DoString(Format(R"(
            local raw = setmetatable
            seen = raw({{}}, {{__mode = 'v'}})
            Game = {{old = {{1}}}}
            setmetatable = {0})",
                            replacement));
        std::optional<LuaLeakCheck> leaks;
        ASSERT_NO_THROW(leaks.emplace(*vm)) << replacement;
        const bool isCollected =
            vm->DoString("seen[1], Game.old = Game.old, nil collectgarbage() return seen[1] == nil")
                .front()
                .Get<bool>();
        EXPECT_TRUE(isCollected) << replacement << ": a table that the scripts let go of is held";
        EXPECT_EQ(leaks->Check(*vm), 0) << replacement;
        vm->Dispose();
    }
}

} // namespace
} // namespace Vesk
