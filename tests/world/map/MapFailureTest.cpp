/*
 * Drives map loads whose parts are missing, unreadable or of the wrong kind, and loads and
 * disposals started from inside callbacks. Lua chunks do the loading, while the C++ side steps
 * frames until a Lua condition holds and then inspects scenes, the path finder and the log. The
 * chunks share the globals item, heard and gone: requests from the fixture's request function
 * append their parameter to heard, and gone turns true in a dispose callback.
 */
#include "core/layers/LayerType.h"
#include "platform/physics/PrimitiveColliders.h"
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
    // Each successful poll gives back the reference it got, so waiting leaves no extra one behind.
    // The second case below needs the preload finished, since it expects its answer before
    // StartLoad returns.
    RunUntil([] {
        const Ref<ResItem> cached = ResManager::Instance()->GetRes("Plain");
        if (cached)
            cached->ReleaseRef();
        return bool(cached);
    });

    // done is what item.Done reads inside the failing load's callback; atOnce tells whether that
    // callback ran before StartLoad returned.
    struct Case {
        const char* what;
        const char* request;
        bool done;
        bool atOnce;
    };
    // A missing scene or navigation mesh, or an unreadable grid, ends with Done false, while bad
    // links or a bad minimap still count as done. Grid "broken" is in the fixture's index but has
    // just one file, where "a" has two. Its case also names a missing navigation mesh, so two
    // parts are bad and still one callback may come.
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
        // The callback that fills dones sits on the failing request alone, so a second entry would
        // mean that this request answered twice. After an immediate failure #heard is still 1,
        // because the nested load of B has to wait for its scene.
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
        // A part of the failed load that answers late would show up as a further entry in heard or
        // dones.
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
    // The Lua global still holds the item and the grid container keeps its bundle open, so both
    // must go before the final check. The fixture's destructor calls CloseLoad again, so it has to
    // bear a second call.
    script.Run("item = nil; collectgarbage()");
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
    EXPECT_EQ(log.Count("CancelTask not in taskSets"), 0) << "only the parts that had not answered are withdrawn";
}

// Near misses of the failing cases above: a navigation mesh path that finds another kind of
// resource is skipped, while one that finds nothing fails the load. Likewise grid "nowhere" is
// absent from the index and skipped, while "broken" is listed and fails.
TEST_F(MapTest, APartThatCannotServeLoadsTheMapWithoutItAndIsNamed) {
    // A path that content points at the wrong file, or a minimap record whose camera sees nothing, loads; the map goes
    // on without what it should have held, and says which part that was.
    struct Case {
        const char* fields;
        std::vector<const char*> lines;
    };
    for (const Case& c : {
             Case{R"({NavMeshPath = "Plain", NavMeshLinkPath = "Nav", MinimapPath = "Nav"})",
                  {"The navigation mesh Plain of map B is no navigation mesh", "The link list Nav of map B is no text",
                   "The minimap Nav of map B is no text"}},
             Case{R"({MinimapPath = "Blind"})", {"The minimap of map B cannot be read: its camera sees nothing"}},
             Case{R"({JPSDataPath = "nowhere"})", {"The path grid nowhere of map B is not in the grid bundle"}},
         }) {
        SCOPED_TRACE(c.fields);
        script.Run(Format(R"(
            heard = {{}}
            item = Escape.MapItem()
            item:StartLoad(request("Maps/B", {0}), "b")
        )",
                          c.fields));
        RunUntilTrue(script, "#heard == 1");
        script.Run(R"(
            assert(item.Done)
            local pixel = item:GetOnScreenPos(native.Vector3(1, 2, 3), 512, 512)
            assert(pixel.x == 0 and pixel.y == 0, tostring(pixel))
            gone = false
            item:Dispose(true, function() gone = true end)
        )");
        RunUntilTrue(script, "gone");
        // The log spans the whole test, so a line expected once may belong to one case only.
        for (const char* line : c.lines)
            EXPECT_EQ(log.Count(line), 1) << line;
    }
    script.Run("item = nil; collectgarbage()");
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
}

TEST_F(MapTest, AMapWithoutAMinimapRecordPicksNoGroundThroughTheLastMapsCamera) {
    // Walkable ground under the minimap camera of A, which stays when the next map comes.
    const Ref<BoxCollider> ground = SceneObject::Create("Ground")->AddComponent<BoxCollider>();
    ground->setSize({500, 0.002f, 500});
    ground->sceneObject()->setLayer(LayerType::Layer_Walkable_L());
    script.Run(R"(
        item = Escape.MapItem()
        item:StartLoad(request("Maps/A", {MinimapPath = "Mini"}), "A")
    )");
    RunUntilTrue(script, "#heard == 1");
    // The middle pixel of a 512 by 512 image looks straight down from the camera at (5, 20, 2.5)
    // onto the ground. This hit proves that the misses below are not due to a badly placed
    // collider.
    script.Run("assert(item:RayFromMatrix4x4(256, 256, 512, 512), 'the map that has a record')");
    // heard already holds "A", so the loops wait for 2, 3 and 4 entries. The item is reused
    // without a dispose, so a camera left over from A would be noticed.
    int loads = 1;
    for (const char* fields : {"{}", R"({MinimapPath = "Blind"})", R"({MinimapPath = "Plain"})"}) {
        SCOPED_TRACE(fields);
        script.Run(Format(R"(item:StartLoad(request("Maps/B", {0}), "B"))", fields));
        RunUntilTrue(script, Format("#heard == {0}", ++loads));
        // The Blind record does carry a fov of 40, yet Fov must read 0: such a record is dropped
        // whole, not in part.
        script.Run(R"(
            local hit, point = item:RayFromMatrix4x4(256, 256, 512, 512)
            assert(not hit and point == native.Vector3.zero, tostring(point))
            assert(item.Fov == 0, item.Fov)
        )");
    }
    script.Run(R"(
        gone = false
        item:Dispose(true, function() gone = true end)
    )");
    RunUntilTrue(script, "gone");
}

TEST_F(MapTest, CallbacksThatRaiseAreLoggedAndTheRestStillRuns) {
    // The request has grids but no scene, so it completes inside StartLoad and the checks can
    // follow in the same chunk.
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

TEST_F(MapTest, WhatACallbackOrADisposeStartsOrStopsStaysSo) {
    // before may be empty, until is the Lua condition to wait for, and absentScene is null where
    // no scene has to be missing.
    struct Case {
        const char* what;
        const char* before;
        const char* run;
        const char* until;
        const char* expect;
        const char* absentScene;
    };
    // In the last case both loads are empty and finish inside StartLoad. The second one therefore
    // completes within the first one's first callback, and "second" is heard before "later first".
    for (const Case& c : {
             Case{"an unload callback, with nothing to unload, that starts the next load", "",
                  R"(item:Dispose(true, function()
                         item:StartLoad(request("Maps/A", {JPSDataPath = "a", NavMeshPath = "Nav"}), "next")
                     end))",
                  "#heard == 1",
                  R"(check.equal(heard, {"next"})
                     assert(item.Done and item.Name == "A" and native.PathFinder.Instance.Inited))",
                  nullptr},
             Case{"a dispose while a load waits for an unload", R"(item:StartLoad(request("Maps/A"), "a"))",
                  R"(item:StartLoad(request("Maps/B"), "b")
                     item:Dispose(true, function() gone = true end))",
                  "gone", R"(check.equal(heard, {"a"}); assert(not item.Done and item.Name == "No Name"))", "B"},
             Case{"a completion callback that starts the next load, before the load's other callbacks", "",
                  R"(local first = Escape.MapData()
                     first:AddCallBack(function(param)
                         if param == "first" then item:StartLoad(request(""), "second") end
                     end)
                     first:AddCallBack(function(param) heard[#heard + 1] = "later " .. param end)
                     item:StartLoad(first, "first"))",
                  "#heard == 2", R"(check.equal(heard, {"second", "later first"}))", nullptr},
         }) {
        SCOPED_TRACE(c.what);
        // The request callbacks look heard up when they run, so a new table in the global restarts
        // the count for each case.
        script.Run(R"(item = Escape.MapItem(); heard = {}; gone = false)");
        script.Run(c.before);
        RunUntilTrue(script, *c.before ? "#heard == 1" : "true");
        script.Run(c.run);
        RunUntilTrue(script, c.until);
        StepFrames(10);
        script.Run(c.expect);
        if (c.absentScene)
            EXPECT_FALSE(SceneManager::GetSceneByName(c.absentScene));
        // The dispose under test may have left gone true, which would end the wait below at once.
        script.Run(R"(gone = false; item:Dispose(true, function() gone = true end))");
        RunUntilTrue(script, "gone");
    }
    script.Run("item = nil; collectgarbage()");
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
}

} // namespace
} // namespace Vesk::Testing
