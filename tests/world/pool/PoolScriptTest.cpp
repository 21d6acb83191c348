/*
 * Drives the pool from Lua to check that script requesters are served like native ones, and that
 * errors raised in callbacks, dropped handles and handles used after Del do not disturb other
 * requesters. A chunk makes its requests with ids passed in from the test, Until waits while the
 * loads finish, and later chunks or native calls check the outcome and give the handles back.
 * Whatever one chunk leaves for the next has to be a Lua global, because locals end with their
 * chunk.
 */
#include "support/LogCapture.h"
#include "support/Script.h"
#include "world/pool/PoolFixture.h"

namespace Vesk::Testing {
namespace {

TEST_F(PoolTest, ScriptsRequestWithTheirOwnTables) {
    Script script;
    // Format replaces {0} and {1} with the ids, so literal Lua braces are doubled here. One table
    // serves as both distance and receiver, and its distance of 5 lies within loadDis, 60. OK must
    // call Combine before it reads handle.ob, since the swap is what puts the object in the slot.
    script.Run(Format(R"(
        local Pool = native.Brenn.BrennEngine.Game.DuckLoadMgr
        heard = {{}}
        requester = {{
            GetLen = function(self, tr) return 5 end,
            OK = function(self) handle:Combine(); heard[#heard + 1] = handle.ob.name .. " " .. handle.param end,
            Crash = function(self, log) heard[#heard + 1] = "Crash" .. log end,
        }}
        handle = Pool.Instance:GenDuckResult(requester, requester, 1, "mine")
        handle:ReadyToWork({0})
        once = Pool.Instance:SimpleLoad(nil, function(ob) heard[#heard + 1] = ob and ob.name or "none" end)
        once:ReadyToWork({1})
        assert(native.Brenn.BrennEngine.Game.DuckDefine.loadDis == 60)
    )",
                      box, missing));
    // Three entries are due: one from the handle, and two from the one-shot, whose callback hears
    // nil twice for the failed load.
    Until([&] { return script.Run("return #heard >= 3").Get<bool>(); });
    // The loads may finish in either order, so the list is sorted before the exact comparison.
    script.Run(R"lua(
        table.sort(heard)
        check.equal(heard, {"Box(Clone) mine", "none", "none"})
        handle:Del()
        once:Del()
    )lua");
}

TEST_F(PoolTest, ARequesterOfCopiesThatRaisesIsLoggedAndTheOthersAreServed) {
    Script script;
    // Requesters 1 and 3 raise after Combine and before counting, so served reaches 2 only if both
    // others are answered despite the errors.
    script.Run(Format(R"(
        local Pool = native.Brenn.BrennEngine.Game.DuckLoadMgr
        served = 0
        local function requester(raises)
            local self = {{}}
            self.GetLen = function() return 5 end
            self.Crash = function() end
            self.OK = function()
                self.handle:Combine()
                if raises then error("a script's requester broke") end
                served = served + 1
            end
            self.handle = Pool.Instance:GenDuckResult(self, self, 1, nil)
            self.handle:ReadyToWork({0})
            return self
        end
        requesters = {{requester(true), requester(false), requester(true), requester(false)}}
    )",
                      box));
    LogCapture log;
    Until([&] { return script.Run("return served == 2").Get<bool>(); });
    // The wait ends with the good requesters, so the number of failures logged by then is left
    // open.
    EXPECT_GE(log.Count("a script's requester broke"), 1);
    script.Run("for _, r in ipairs(requesters) do r.handle:Del() end");
}

TEST_F(PoolTest, AOneShotRequesterLetGoOfIsFreedUnlessItsClaimHoldsIt) {
    // The token tables have weak keys, so an entry lasts only while a callback still refers to its
    // token. An object with a finaliser can need a second collection before what it held is freed,
    // hence two in a row.
    Script script;
    // Each requester's callback holds a token, which so lives exactly as long as the requester.
    script.Run(Format(R"(
        local Pool = native.Brenn.BrennEngine.Game.DuckLoadMgr
        tokens = {{}}
        local function requester(state)
            local token = {{}}
            tokens[state] = tokens[state] or setmetatable({{}}, {{__mode = "k"}})
            tokens[state][token] = true
            return Pool.Instance:SimpleLoad(nil, function(ob) error(state .. " answered " .. tostring(token)) end)
        end
        for round = 1, 100 do
            requester("never asked")
            local given = requester("given back")
            given:ReadyToWork({0})
            given:Dispose()
        end
        collectgarbage()
        collectgarbage()
        local alive = {{}}
        for state, holder in pairs(tokens) do alive[state] = next(holder) ~= nil end
        check.equal(alive, {{["never asked"] = false, ["given back"] = false}})
    )",
                      box));

    // One let go of while its object loads is still answered, and keeps the object it was handed.
    Ref<EngineObject> got;
    // A plain pointer holds nothing, so once the block ends only the claim keeps the requester
    // alive.
    SmallDuck* left = nullptr;
    {
        const Ref once = Pool().SimpleLoad(nullptr, [&](const Ref<EngineObject>& ob) { got = ob; });
        once->ReadyToWork(box);
        left = once.get();
    }
    Until([&] { return static_cast<bool>(got); });
    EXPECT_EQ(Entry(box)->doneCount(), 1);
    EXPECT_EQ(left->res_ob(), Entry(box)->res_ob());
    // The temporary Ref keeps the requester alive through Del, which drops the claim that held it.
    // The pointer is not to be used afterwards.
    Ref(left)->Del();
    EXPECT_EQ(Entry(box)->doneCount(), 0);
}

// A script that kept a handle past its Del held, as the same Lua value, the handle of whoever took it next from the
// pool: its second Del gave that one's handle back, and its requests were answered to that one's callback.
TEST_F(PoolTest, AHandleKeptPastItsDelIsNotHandedOutAgain) {
    Script script;
    script.Run(Format(R"(
        local Pool = native.Brenn.BrennEngine.Game.DuckLoadMgr
        heard = {{}}
        kept = Pool.Instance:SimpleLoad(nil, function(ob) heard[#heard + 1] = "kept" end)
        kept:Del()
        taker = Pool.Instance:SimpleLoad(nil, function(ob) heard[#heard + 1] = "next " .. ob.name end)
        assert(not rawequal(kept, taker), "the one-shot requester kept is handed out again")
        kept:Del()
        check.fails("given back with Del", kept.ReadyToWork, kept, {0})
        taker:ReadyToWork({0})

        local requester = {{GetLen = function() return 5 end, OK = function() end, Crash = function() end}}
        keptHandle = Pool.Instance:GenDuckResult(requester, requester, 1, "kept")
        keptHandle:Del()
        nextHandle = Pool.Instance:GenDuckResult(requester, requester, 1, "next")
        assert(not rawequal(keptHandle, nextHandle), "the handle kept is handed out again")
        check.fails("given back with Del", keptHandle.ReadyToWork, keptHandle, {0})
    )",
                      box));
    Until([&] { return script.Run("return #heard >= 1").Get<bool>(); });
    // The exact list shows that the second Del of kept neither cancelled the taker's request nor
    // sent its answer to the old callback.
    script.Run(R"lua(
        check.equal(heard, {"next Box(Clone)"})
        assert(nextHandle.param == "next")
        taker:Del()
        nextHandle:Del()
    )lua");

    // Given back and let go of, a handle is taken again.
    Ref<DuckResult> handle = Pool().GenDuckResult(nullptr, nullptr);
    // Kept only to compare addresses: a Ref here would count as a holder and prevent the reuse.
    const DuckResult* const first = handle.get();
    handle->Del();
    // Del alone is not enough, since the pool passes over a handle that is still held, as it does
    // with keptHandle in the script.
    handle = nullptr;
    const Ref<DuckResult> again = Pool().GenDuckResult(nullptr, nullptr);
    EXPECT_EQ(again.get(), first);
    again->Del();
}

} // namespace
} // namespace Vesk::Testing
