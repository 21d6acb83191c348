#include "platform/script/LuaLeakCheck.h"

#include <gmock/gmock.h>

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

} // namespace
} // namespace Vesk
