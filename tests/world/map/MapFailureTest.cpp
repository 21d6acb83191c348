#include "platform/scene/SceneManager.h"
#include "world/map/MapFixture.h"

namespace Vesk::Testing {
namespace {

TEST_F(MapTest, EachPartFailsIntoOneCallbackThatMayLoadAgain) {
    // A cached bundle without a scene fails inside the scene handle's construction.
    script.Run(R"(
        Escape.MapItem.SetSceneItemCacheMode(true)
        Escape.MapItem.PreloadSceneItem("Plain")
    )");
    RunUntil([] {
        const Ref<ResItem> cached = ResManager::Instance()->GetRes("Plain");
        if (cached)
            cached->ReleaseRef();
        return bool(cached);
    });

    struct Case {
        const char* what;
        const char* request;
        bool done;
        bool atOnce;
    };
    for (const Case& c : {
             Case{"a scene that does not exist", R"(request("Maps/None"))", false, false},
             Case{"a bundle without a scene", R"(request("Plain"))", false, true},
             Case{"a grid that does not read", R"(request("", {JPSDataPath = "broken", NavMeshPath = "None"}))", false,
                  true},
             Case{"a navigation mesh that does not exist", R"(request("Maps/A", {NavMeshPath = "None"}))", false,
                  false},
             Case{"links and a minimap that do not exist", R"(request("", {NavMeshLinkPath = "None",
                  MinimapPath = "None"}))",
                  true, false},
             Case{"links and a minimap that are not text", R"(request("", {NavMeshLinkPath = "Nav",
                  MinimapPath = "Nav"}))",
                  true, false},
             Case{"a minimap text that is no record", R"(request("", {MinimapPath = "Plain"}))", true, false},
             Case{"a link list that does not read", R"(request("", {NavMeshLinkPath = "Plain"}))", true, true},
         }) {
        SCOPED_TRACE(c.what);
        script.Run(Format(R"(
            item = Escape.MapItem()
            heard, dones = {{}}, {{}}
            local first = {0}
            first:AddCallBack(function()
                dones[#dones + 1] = item.Done
                if #dones == 1 then item:StartLoad(request("Maps/B"), "again") end
            end)
            item:StartLoad(first, "first")
            atOnce = #heard == 1
        )",
                          c.request));
        RunUntilTrue(script, "#heard == 2");
        StepFrames(10);
        script.Run(Format(R"(
            check.equal(heard, {{"first", "again"}})
            check.equal(dones, {{{0}}})
            assert(atOnce == {1})
            assert(item.Done and item.Name == "B")
            gone = false
            item:Dispose(true, function() gone = true end)
        )",
                          c.done ? "true" : "false", c.atOnce ? "true" : "false"));
        RunUntilTrue(script, "gone");
        EXPECT_FALSE(SceneManager::GetSceneByName("B"));
        EXPECT_FALSE(PathFinder::Instance()->Inited());
    }
    script.Run("item = nil; collectgarbage()");
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
}

TEST_F(MapTest, CallbacksThatRaiseAreLoggedAndTheRestStillRuns) {
    script.Run(R"(
        item = Escape.MapItem()
        local grids = Escape.MapData()
        grids.JPSDataPath = "a"
        grids:AddCallBack(function() error("the first callback broke") end)
        grids:AddCallBack(function(param) heard[#heard + 1] = param end)
        item:StartLoad(grids, "grids")
        check.equal(heard, {"grids"})
        assert(item.Done and native.PathFinder.Instance.Inited)

        -- Nothing to unload: the callback runs inside the dispose step, which must still let go of the grids.
        item:Dispose(true, function() error("the unload callback broke") end)
        assert(not native.PathFinder.Instance.Inited)
        item = nil
        collectgarbage()
    )");
    EXPECT_EQ(log.Count("the first callback broke"), 1);
    EXPECT_EQ(log.Count("the unload callback broke"), 1);
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
}

} // namespace
} // namespace Vesk::Testing
