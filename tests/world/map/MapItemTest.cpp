/*
 * Follows map items through whole life cycles: load, move to the cache, return from it,
 * replacement and disposal, with obstacles placed along the way. Lua chunks issue the requests and
 * check what scripts can see, while the C++ side steps frames until heard reaches the expected
 * length and then looks at the scenes by name. A cached map is recognised by its scene still being
 * loaded while its roots are inactive.
 */
#include "platform/scene/SceneManager.h"
#include "world/map/MapFixture.h"

namespace Vesk::Testing {
namespace {

// False both for a name that no scene has and for a scene that exists but is not loaded, so it
// serves to wait for an unload.
bool SceneLoaded(const std::string& name) {
    const Ref<Scene> scene = SceneManager::GetSceneByName(name);
    return scene && scene->isLoaded();
}

// The scene must exist, since the result of the lookup is used unchecked. A scene without roots
// counts as shown.
bool RootsShown(const std::string& name) {
    for (const Ref<SceneObject>& root : SceneManager::GetSceneByName(name)->GetRootObjects())
        if (!root->activeSelf())
            return false;
    return true;
}

TEST_F(MapTest, ScriptsLoadCacheSwapAndDisposeMapsWithObstacles) {
    // The callback of the empty request reads Done itself, so Done has to be set before the
    // callbacks run.
    script.Run(R"(
        -- Without a request there is nothing to take from the cache, and nothing to dispose.
        local fresh = Escape.MapItem()
        assert(not fresh:GetLoadFromCacheFlag() and not fresh:IsPushToCache())
        fresh:Dispose()
        assert(fresh.Name == "No Name" and not fresh.Done)
        -- A map of nothing at all is done before the call returns.
        local empty, finished = Escape.MapData(), false
        empty:AddCallBack(function() finished = fresh.Done end)
        fresh:StartLoad(empty)
        assert(finished and fresh:GetRootGoListGo(0) == nil)

        item = Escape.MapItem()
        a = request("Maps/A", {NavMeshPath = "Nav", NavMeshLinkPath = "Links", MinimapPath = "Mini",
                               JPSDataPath = "a", Center = native.Vector3(500, 0, 250), Width = 1000, Height = 500,
                               AfterLoadActive = true})
        item:StartLoad(a, "A")
    )");
    RunUntilTrue(script, "#heard == 1");
    // The point (5, 0, 2.5) lies straight below the minimap camera, hence pixel (256, 256). The
    // gap in the wall spans z from 2 to 3, which the plug of size 1 centred on 2.5 fills, leaving
    // only the opening at the northern end. The corners helper returns what the callback stored,
    // so CalculatePath has to call back before it returns. Moving the rock to z = 4.8 with radius
    // 0.1 clears the straight line at z = 2.5.
    script.Run(R"(
        assert(item.Done and heard[1] == "A" and item.Name == "A")
        assert(item:GetRootGoListGo(0).name == "Town" and item:GetRootGoListGo(2) == nil)
        assert(item:FindRootGoListTr("gate") ~= nil)
        local pixel = item:GetOnScreenPos(native.Vector3(5, 0, 2.5), 512, 512)
        assert(math.abs(pixel.x - 256) < 0.01 and math.abs(pixel.y - 256) < 0.01, tostring(pixel))

        -- A box over the gap in the wall sends the grid search round the wall's end.
        local function Det(x, y, z) return native.DetVector3(native.Vector3(x, y, z)) end
        local from, to = Det(2, 0, 2.5), Det(8, 0, 2.5)
        local paths = native.PathFinder.Instance
        local open = paths:GetTrueDis(from, to, 0):ToLua()
        item:AddBoxObstacle(0, "plug", Det(5, 0, 2.5), Det(1, 0, 1))
        local plugged = paths:GetTrueDis(from, to, 0):ToLua()
        assert(plugged > open + 1, open .. " then " .. plugged)
        item:RemoveObstacle("plug")
        assert(paths:GetTrueDis(from, to, 0):ToLua() == open)

        -- A capsule on the straight line bends the navigation-mesh path.
        local function corners()
            local found
            paths:CalculatePath(native.Vector3(1, 0, 2.5), native.Vector3(9, 0, 2.5),
                                function(points) found = #points end, 1, 0)
            return found
        end
        local straight = corners()
        item:AddCapsuleObstacle("rock", native.Vector3(5, 0, 2.5), 1)
        assert(item:HasObstacle("rock"))
        local bent = corners()
        assert(bent > straight, straight .. " then " .. bent)
        item:UpdateObstacle("rock", native.Vector3(5, 0, 4.8), 0.1)
        assert(corners() == straight)

        b = request("Maps/B", {CachePath = "Maps/A", AfterLoadActive = true})
        assert(item:IsPushToCache() == false)
        item:StartLoad(b, "B")
    )");
    // Checked before any frame is stepped: the grids of A must go within StartLoad, not when B
    // arrives.
    EXPECT_FALSE(PathFinder::Instance()->Inited()) << "A's grids went with A";
    RunUntilTrue(script, "#heard == 2");
    EXPECT_TRUE(SceneLoaded("A")) << "A waits in the cache";
    EXPECT_FALSE(RootsShown("A"));
    EXPECT_TRUE(RootsShown("B"));

    // The roles swap: B goes to the cache and A comes out of it. The request is the same object as
    // in the first load, so its callback has to survive being run once. The assertion on heard[3]
    // directly after StartLoad is the real check, and the wait that follows is already satisfied.
    script.Run(R"(
        a.CachePath = "Maps/B"
        assert(item:GetLoadFromCacheFlag() == false)
        item:StartLoad(a, "A again")
        assert(heard[3] == "A again", "nothing had to wait: the scene was cached, the rest in the resource cache")
    )");
    RunUntilTrue(script, "#heard == 3");
    EXPECT_TRUE(RootsShown("A"));
    EXPECT_FALSE(RootsShown("B"));
    EXPECT_TRUE(PathFinder::Instance()->Inited());

    script.Run(R"(
        a.CachePath = ""
        unloaded = false
        item:Dispose(true, function() unloaded = true end)
    )");
    RunUntilTrue(script, "unloaded");
    // One dispose has to unload both the map on show and the one waiting in the cache.
    EXPECT_FALSE(SceneLoaded("A"));
    EXPECT_FALSE(SceneLoaded("B"));
    EXPECT_FALSE(PathFinder::Instance()->Inited());
    script.Run("item = nil; collectgarbage()");
    // The grid container belongs to the start-up, not to the map.
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
}

TEST_F(MapTest, AWaitingRequestThatKeptItsSceneGivesItUpForAnotherMap) {
    script.Run(R"(
        item = Escape.MapItem()
        item:StartLoad(request("Maps/A"), "A")
    )");
    RunUntilTrue(script, "#heard == 1");
    script.Run(R"(
        item:StartLoad(request("Maps/B", {CachePath = "Maps/A"}), "B")
    )");
    RunUntilTrue(script, "#heard == 2");
    // Dropping the cached A gives the second request for B something to wait for, although B's
    // scene is already there. The request for C then replaces it before it has answered, so "B
    // kept" must never be heard.
    script.Run(R"(
        item:DisposeCacheItem()
        item:StartLoad(request("Maps/B"), "B kept")
        item:StartLoad(request("Maps/C"), "C")
    )");
    RunUntilTrue(script, "#heard == 3");
    // Extra frames give the replaced request time to answer wrongly.
    StepFrames(10);
    script.Run(R"(
        check.equal(heard, {"A", "B", "C"})
        assert(item.Done and item.Name == "C")
    )");
    EXPECT_FALSE(SceneLoaded("A"));
    EXPECT_FALSE(SceneLoaded("B")) << "the scene that the waiting request kept";
    EXPECT_TRUE(SceneLoaded("C"));
    // This dispose has no callback, so the test watches the scene itself to learn when the unload
    // is over.
    script.Run("item:Dispose(); item = nil; collectgarbage()");
    RunUntil([] { return !SceneLoaded("C"); });
}

TEST_F(MapTest, TwoItemsLoadingOneMapEachKeepTheirOwnScene) {
    // Both scenes are named A, so an item that found its scene by name could end up with the
    // other's roots. Only the second request sets AfterLoadActive, which makes a mix-up visible in
    // activeSelf.
    script.Run(R"(
        hidden, shown = Escape.MapItem(), Escape.MapItem()
        hidden:StartLoad(request("Maps/A"), "hidden")
        shown:StartLoad(request("Maps/A", {AfterLoadActive = true}), "shown")
    )");
    RunUntilTrue(script, "#heard == 2");
    script.Run(R"(
        local town, other = hidden:GetRootGoListGo(0), shown:GetRootGoListGo(0)
        assert(town.name == "Town" and other.name == "Town")
        assert(town ~= other, "both items took the roots of one scene")
        assert(not town.activeSelf and other.activeSelf, "the roots of the other item's scene were switched")
        -- Caching a copy and swapping it back switches that copy alone.
        shown:StartLoad(request("Maps/B", {CachePath = "Maps/A", AfterLoadActive = true}), "B")
    )");
    RunUntilTrue(script, "#heard == 3");
    script.Run(R"(
        assert(not hidden:GetRootGoListGo(0).activeSelf, "hidden when the other item cached its scene")
        shown:StartLoad(request("Maps/A", {AfterLoadActive = true}), "back")
    )");
    RunUntilTrue(script, "#heard == 4");
    script.Run(R"(
        assert(shown:GetRootGoListGo(0).activeSelf, "shown when it came back from the cache")
        assert(not hidden:GetRootGoListGo(0).activeSelf, "hidden when the other item's scene came back")
        hidden:Dispose(); shown:Dispose(); hidden, shown = nil, nil; collectgarbage()
    )");
    RunUntil([] { return !SceneLoaded("A") && !SceneLoaded("B"); });
}

TEST_F(MapTest, AnItemThatScriptsLetGoOfMidLoadLeavesNothingBehind) {
    // The local is still in scope at the collection, so it must be set to nil for the item to be
    // collected.
    script.Run(R"(
        local item = Escape.MapItem()
        item:StartLoad(request("Maps/C", {NavMeshPath = "Nav", MinimapPath = "Mini"}), "never")
        item = nil
        collectgarbage()
    )");
    // SceneLoaded is also false before the scene has arrived, so without these frames the wait
    // below could end at once and prove nothing.
    StepFrames(30);
    RunUntil([] { return !SceneLoaded("C"); });
    script.Run("check.equal(heard, {})");
    JPSMgr::CloseLoad();
    ExpectNothingLeft();
}

} // namespace
} // namespace Vesk::Testing
