/*
 * Drives the resource handles from Lua and from C++ over a few small packed bundles. A script
 * chunk creates handles whose callbacks fill shared tables, the C++ side runs frames until a
 * condition on those tables holds, and the next chunk checks what arrived and disposes of the
 * handles. Where a test ends with ExpectNothingLeft, its handles must have given back their
 * bundles and assets by then. A second fixture does the same for scene handles, whose callbacks
 * append to a list of events that shows order and number.
 */
#include "platform/scene/SceneManager.h"
#include "resources/Answers.h"
#include "resources/handles/LoadSceneItem.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/DevServer.h"

using namespace Vesk;
using namespace Vesk::Testing;
using testing::ElementsAre;

namespace {

class HandlesTest : public testing::Test {
protected:
    HandlesTest() {
        StartResourceManager({{"Tree.ab/Tree.template", "{}"},
                              {"Tree.ab/Note.txt", "note"},
                              {"Bark.ab/Bark.png", Png(4)},
                              {"Icons.ab/Icons.png", Png(4)},
                              {"Icons.ab/Icons.png.meta", R"({"$subAssets": [
                                  {"$type": "Sprite", "$name": "First", "texture": "Icons"},
                                  {"$type": "Sprite", "$name": "Last", "texture": "Icons"}]})"},
                              {"Paint.ab/Paint.asset", R"({"$type": "Material"})"},
                              {"Walk.ab/Walk.asset", R"({"$type": "AnimatorController", "states": [{"name": "a"}]})"},
                              {"plain.png", Png(2)},
                              {"plain.txt", "plain"}});
        // into(key) makes a callback that stores its argument, or "none" if it gets nothing, and
        // raises count, on which the tests wait. The same key therefore tells a success with an
        // object from a failure or an empty success. never makes the test fail if it is called.
        script.Run(R"(
            got, count = {}, 0
            function into(key) return function(object) got[key] = object or "none"; count = count + 1 end end
            function never() error("no callback was expected") end
        )");
    }
    // An error raised in a callback ends up in the log and not in the test, so never can only be
    // noticed by looking there.
    ~HandlesTest() override { EXPECT_EQ(log.Count("no callback was expected"), 0); }

    LogCapture log;
    Script script;
};

TEST_F(HandlesTest, EachKindHandsOverItsObjectAndGivesEverythingBack) {
    // The last argument of LoadGoItem chooses between an instance and the template itself. Bark
    // has no sprite of its own, so one is made around its texture, while Icons holds two and gives
    // the last. Walk is no material: that still counts as a success, but with nothing in hand,
    // whereas a missing path calls the failure callback.
    script.Run(R"(handles = {
        native.LoadGoItem("Tree", into "instance", never, true),
        native.LoadGoItem("Tree", into "template", never, false),
        native.LoadSpriteItem("Bark", into "madeSprite", never),
        native.LoadTextureItem("Bark", into "texture", never),
        native.LoadSpriteItem("Icons", into "lastSprite", never),
        native.LoadMaterialItem("Paint", into "copy", never),
        native.LoadObjItem("Paint", into "material", never),
        native.LoadAniControllerItem("Walk", into "controller", never),
        native.LoadMaterialItem("Walk", into "wrongKind", never),
        native.LoadObjItem("Missing", never, into "failed"),
    })");
    RunUntilTrue(script, "count == 10");
    // LoadMaterialItem hands over a copy and LoadObjItem the loaded object, so the two differ. A
    // texture already in the cache is delivered inside the call, before any frame runs. Each
    // handle is disposed of twice, and the second time must change nothing. What a handle made for
    // its caller, the instance and the sprite, goes with it; the template and the material copy
    // live on.
    script.Run(R"(
        check.equal({got.template.name, got.lastSprite.name}, {"Tree", "Last"})
        assert(got.instance ~= got.template and native.typeof(got.instance) == native.SceneObject)
        check.equal({got.wrongKind, got.failed, got.controller.name}, {"none", "none", "Walk"})
        assert(got.madeSprite.texture == got.texture and got.madeSprite.rect.width == 4)
        assert(got.copy ~= got.material and native.typeof(got.copy) == native.Material)

        native.LoadTextureItem("Bark", into "cached", never):Dispose()
        assert(got.cached == got.texture)

        for _, handle in ipairs(handles) do handle:Dispose(); handle:Dispose() end
        assert(native.isnone(got.instance) and native.isnone(got.madeSprite))
        assert(not native.isnone(got.template) and not native.isnone(got.copy))
    )");
    ExpectNothingLeft();
}

TEST_F(HandlesTest, DisposingCancelsButAUIHandleWaitsForItsLoad) {
    // An object handle hears nothing more after Dispose. The first two UI handles differ only in
    // their last argument: one reports its disposal at once, the other only when its load is over.
    // For a missing path the failure takes the place of that report. The last handle is not kept
    // in any variable, and must still be answered although the collector runs before its load
    // ends.
    script.Run(R"(
        native.LoadObjItem("Paint", never, never):Dispose()
        native.LoadUIItem("Tree", never, never, into "unstarted", true, false):Dispose()
        native.LoadUIItem("Tree", never, never, into "running", true, true):Dispose()
        lost = native.LoadUIItem("Missing", never, into "failedInstead", never, true, true)
        lost:Dispose()
        assert(got.unstarted and not got.running)
        native.LoadObjItem("Bark", into "dropped", never)
        collectgarbage()
    )");
    RunUntilTrue(script, "got.running and got.dropped and got.failedInstead");
    // The handle has already reported its failure, so this must not bring the disposal report
    // after all.
    script.Run("lost:Dispose()");
    // The dropped handle was never disposed of, so its hold on Bark is given back here by hand.
    EXPECT_EQ(Manager().DelRes("Bark"), 1);
    EXPECT_EQ(Manager().LogPoolState(), "");
}

TEST_F(HandlesTest, ABundleHandleAnswersEarlyRequestsInOrderAndOwnsWhatItRemembers) {
    // The success callback raises, which must not spoil the requests that wait behind it. Without
    // a callback GetO returns nil while the bundle is not open; with one, the request is kept and
    // answered later. An asset that does not exist is answered too, with nothing, so its entry
    // reads "missing=".
    script.Run(R"(
        order = {}
        local function note(what) return function(asset) order[#order + 1] = what .. "=" .. (asset and asset.name or "") end end
        handle = native.LoadABItem("Tree", function() error("a broken caller") end, never, true)
        assert(handle:GetO("Tree") == nil)
        handle:GetTA("Note", note "text")
        handle:GetGO("Tree", note "template")
        handle:GetTA("Missing", note "missing")
    )");
    RunUntilTrue(script, "#order == 3");
    // The answers come in the order of the requests, the missing asset included. A note is no
    // template, so GetGO gives nil for it. The callback for Zed raises, and the log line must name
    // both bundle and asset.
    script.Run(R"(
        check.equal(order, {"text=Note", "template=Tree", "missing="})
        local kinds = native.LoadABItem.LoadObjType
        check.equal({kinds.LOT_UObject, kinds.LOT_UGameObject, kinds.LOT_UTextAsset}, {0, 1, 2})
        assert(handle:GetGO("Note") == nil)
        handle:GetO("Zed", function() error("a broken asset caller") end)
    )");
    RunUntil([&] { return log.Count("GetTObj(Tree.ab:Zed) callback error") == 1; });
    // ReleaseO takes the note out of the handle's ownership, so it outlives Dispose, while the
    // Tree object that the handle remembers is destroyed. The last request is still open at that
    // moment and must never be answered.
    script.Run(R"(
        local kept, owned = handle:GetTA("Note"), handle:GetO("Tree")
        handle:ReleaseO(kept)
        handle:GetO("Note", never)
        handle:Dispose()
        assert(kept.text == "note" and native.isnone(owned))
    )");
    // Gives the cancelled request a few frames in which a wrong answer would show.
    StepFrames(3);
    ExpectNothingLeft();
}

// A bundle handle made without a success callback once never took its bundle, and left its requests waiting for good.
TEST_F(HandlesTest, ABundleHandleWithoutASuccessCallbackStillServesItsAssets) {
    script.Run(R"(
        quiet = native.LoadABItem("Tree", nil, never, false)
        quiet:GetTA("Note", into "note")
    )");
    RunUntilTrue(script, "count == 1");
    // The note asked for before the bundle was open has arrived by callback; asked for now,
    // without one, it is returned at once.
    script.Run(R"(
        check.equal({got.note.text, quiet:GetTA("Note").text}, {"note", "note"})
        quiet:Dispose()
    )");
    ExpectNothingLeft();
}

TEST_F(HandlesTest, TwoBundleHandlesOfOnePathLeaveEachOtherTheAssetsThatTheyShare) {
    for (const bool isRemembering : {true, false}) {
        script.Set("isRemembering", isRemembering);
        // The script state lives through both passes, so the tables must start empty again for the
        // count to mean anything.
        script.Run(R"(
            got, count = {}, 0
            first = native.LoadABItem("Tree", into "first", never, true)
            second = native.LoadABItem("Tree", into "second", never, isRemembering)
        )");
        RunUntilTrue(script, "count == 2");
        // rawequal compares the objects themselves, so both handles hold the very same note. The
        // first handle's Dispose must leave it alive for the second, even when the second was made
        // without remembering.
        script.Run(R"(
            local mine, theirs = first:GetTA("Note"), second:GetTA("Note")
            assert(rawequal(mine, theirs))
            first:Dispose()
            assert(not native.isnone(theirs) and second:GetTA("Note") == theirs)
            second:Dispose()
        )");
    }
    ExpectNothingLeft();
}

// A remembering bundle handle whose item a richer request had upgraded once destroyed, as it went, the main object that
// the cache went on handing out.
TEST_F(HandlesTest, ABundleHandleLeavesTheCacheTheObjectsOfItsUpgradedItem) {
    for (const char* remember : {"before", "after"}) {
        script.Set("remember", remember);
        script.Run(R"(
            got, count = {}, 0
            bundle = native.LoadABItem("Tree", into "bundle", never, true)
        )");
        RunUntilTrue(script, "count == 1");
        // In the "before" pass the bundle handle already remembers the main object when the richer
        // request arrives; in the "after" pass it first gets the object from the upgraded item.
        script.Run(R"(
            if remember == "before" then assert(bundle:GetGO("Tree")) end
            main = native.LoadObjItem("Tree", into "main", never)
        )");
        RunUntilTrue(script, "count == 2");
        // Both handles are gone when the path is loaded again. The answer comes within the call,
        // so it is from the cache, and it must be the same object and still alive.
        script.Run(R"(
            assert(rawequal(bundle:GetGO("Tree"), got.main))
            main:Dispose()
            bundle:Dispose()
            again = native.LoadObjItem("Tree", into "again", never)
            assert(rawequal(got.again, got.main) and not native.isnone(got.again), remember)
            again:Dispose()
        )");
    }
    ExpectNothingLeft();
}

// A bundle handle merged into a load of the main object once heard of success with a bundle that closed right after,
// and one that met the cached main object alone heard of success with no bundle.
TEST_F(HandlesTest, ABundleHandleGetsAnOpenBundleOrFails) {
    for (const bool isSameFrame : {true, false}) {
        script.Set("isSameFrame", isSameFrame);
        // Made in the same chunk, the bundle handle joins a load that is still under way. Made
        // after got.main has arrived, it meets only the cached object.
        script.Run(R"(
            got, count = {}, 0
            main = native.LoadObjItem("Tree", into "main", never)
            if isSameFrame then bundle = native.LoadABItem("Tree", into "bundle", into "failed", false) end
        )");
        RunUntilTrue(script, "got.main");
        script.Run(R"(
            if not isSameFrame then bundle = native.LoadABItem("Tree", into "bundle", into "failed", false) end
            bundle:GetTA("Note", into "note")
        )");
        // Joined, there are three calls: main, bundle and note. Too late, there are two: main and
        // the failure.
        RunUntilTrue(script, "count == (isSameFrame and 3 or 2)");
        // On the failed handle the request for the note stays without an answer, which is why
        // got.note is nil there and not "none".
        script.Run(R"(
            if isSameFrame then
                assert(not native.isnone(got.bundle) and got.note.text == "note" and not got.failed)
            else
                check.equal({got.bundle, got.failed, got.note}, {nil, "none", nil})
            end
            main:Dispose()
            bundle:Dispose()
        )");
        ExpectNothingLeft();
    }
    // Logged by the second pass alone, as the first has an open bundle.
    EXPECT_EQ(log.Count("[LoadABItem] Tree.ab holds no open bundle"), 1);
}

TEST_F(HandlesTest, AHandleWhoseTaskAScriptStopsStillAnswersOnceUnlessItIsDisposedOf) {
    DevServer server;
    script.Set("url", server.Serve("face.png", Png(8)));
    script.Run(R"(
        bundle = native.LoadABItem("Tree", into "bundle", never, true)
        quietBundle = native.LoadABItem("Tree", into "quietBundle", never, true)
    )");
    RunUntilTrue(script, "count == 2");
    // Three kinds of request are made in pairs: a bundle asset, a local file and a download. One
    // of each pair is kept to the end, the other is disposed of after its task has been stopped.
    script.Run(R"(
        count = 0
        bundle:GetTA("Note", into "note")
        quietBundle:GetTA("Note", never)
        local Item = native.LoadUWRDataItem
        file, quietFile = Item("plain.txt", 1, into "file", false, false), Item("plain.txt", 1, never, false, false)
        online, quietOnline = Item(url, 6, into "online", false, false), Item(url, 6, never, false, false)
    )");
    StopEveryTask();
    // Comes between the stop and the next frame, so these three must stay silent although their
    // tasks never finished.
    script.Run("quietBundle:Dispose(); quietFile:Dispose(); quietOnline:Dispose()");
    RunUntilTrue(script, "count == 3");
    // A stopped request is answered with nothing, and its handle then has no content. The bundle
    // handle itself stays usable: the same asset, asked for again, arrives.
    script.Run(R"(
        check.equal({got.note, got.file, got.online, file:GetText(), online:GetTexture2D()}, {"none", "none", "none"})
        bundle:GetTA("Note", into "again")
    )");
    RunUntilTrue(script, "count == 4");
    script.Run(R"(
        check.equal(got.again.text, "note")
        bundle:Dispose(); file:Dispose(); online:Dispose()
    )");
    Settle();
    // One line and not two, because the twin that was disposed of is not reported; the same holds
    // for the file.
    EXPECT_EQ(log.Count("[LoadABItem] GetTObj(Tree.ab:Note) was stopped before it finished"), 1);
    EXPECT_EQ(log.Count("[LoadUWRDataItem] plain.txt was stopped before it finished"), 1);
    ExpectNothingLeft();
}

TEST_F(HandlesTest, ARawHandleReadsAndDownloads) {
    DevServer server;
    script.Set("url", server.Serve("face.png", Png(8)));
    // The second argument is the kind of content. A missing callback and the kinds 0 and 7 are
    // refused while the handle is being made. The handle that is disposed of at once must not
    // answer, so four calls are expected, one of them for the missing file.
    script.Run(R"(
        local Item = native.LoadUWRDataItem
        text, texture = Item("plain.txt", 1, into(1), true, false), Item("plain.png", 3, into(3), false, false)
        online, missing = Item(url, 6, into(6), false, true), Item("missing.txt", 2, into(2), false, false)
        Item(url, 5, never, false, false):Dispose()
        check.fails("needs a callback", Item, url, 5, nil, false, false)
        for _, kind in ipairs({0, 7}) do check.fails("has no kind " .. kind, Item, "plain.txt", kind, never, false, false) end
    )");
    RunUntilTrue(script, "count == 4");
    // Text is read by GetText only; its GetBytes gives nil. The last argument decides about the
    // texture: the handle made with false destroys it on Dispose, the one made with true leaves it
    // to the caller.
    script.Run(R"(
        assert(text:GetText() == "plain" and text:GetBytes() == nil and missing:GetBytes() == nil)
        local small, large = texture:GetTexture2D(), online:GetTexture2D()
        assert(small.width == 2 and large.width == 8)
        texture:Dispose(); online:Dispose()
        assert(native.isnone(small) and not native.isnone(large))
    )");
}

class LoadSceneItemTest : public testing::Test {
protected:
    LoadSceneItemTest() {
        // The object Well exists only in Town, so finding it means that Town is loaded. Empty is a
        // bundle without a scene, and Pair holds two.
        StartResourceManager({{"Town.ab/Maps/Town.scene", R"({"objects": [{"name": "Well"}]})"},
                              {"Empty.ab/a.txt", ""},
                              {"Pair.ab/Maps/First.scene", R"({"objects": [{"name": "Inn"}]})"},
                              {"Pair.ab/Maps/Second.scene", R"({"objects": [{"name": "Mill"}]})"}});
    }

    Ref<LoadSceneItem> Load(const std::string& path = "Town") {
        return LoadSceneItem::Create(
            path, [this](Ref<EngineObject>) { events.push_back("loaded"); }, [this] { events.push_back("failed"); });
    }

    // Disposes of the handle and expects exactly one report, given only after the scene has gone.
    // The second Dispose is answered with true within the call, even while the first is still
    // unloading. The extra frames would bring to light a late "loaded" or a repeated report.
    void DisposeAndWait(const Ref<LoadSceneItem>& handle) {
        events.clear();
        handle->Dispose([this](bool ok) { events.push_back(ok && !SceneObject::Find("Well") ? "gone" : "left"); });
        bool isSecondAnswered = false;
        handle->Dispose([&](bool ok) { isSecondAnswered = ok; });
        EXPECT_TRUE(isSecondAnswered);
        RunUntil([&] { return !events.empty(); });
        StepFrames(3);
        EXPECT_THAT(events, ElementsAre("gone"));
    }

    std::vector<std::string> events;
};

TEST_F(LoadSceneItemTest, DisposingAtAnyPointReportsOnceAndLeavesNothing) {
    Ref<LoadSceneItem> handle;
    // Four moments of a load: before anything has run, after one update, when the bundle is there
    // but the scene is not yet announced, and after success.
    const std::function<void()> points[] = {
        [] {},
        [] { Manager().Update(); },
        [&] { RunUntil([&] { return handle->GetRes() != nullptr; }); },
        [&] {
            RunUntil([&] { return !events.empty(); });
            handle->SetSceneActiveState(false);
            EXPECT_EQ(SceneManager::GetActiveScene()->name, "Town");
        },
    };
    for (const auto& reachPoint : points) {
        events.clear();
        handle = Load();
        reachPoint();
        DisposeAndWait(handle);
        EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
    }
}

TEST_F(LoadSceneItemTest, AHandleWhoseTaskAScriptStopsGoesOn) {
    const Ref<LoadSceneItem> loading = Load();
    // The bundle has come but success is not yet reported, so the stop hits the handle while it
    // still has work to do.
    RunUntil([&] { return loading->GetRes() != nullptr; });
    StopEveryTask();
    RunUntil([&] { return !events.empty(); });
    EXPECT_THAT(events, ElementsAre("loaded"));
    DisposeAndWait(loading);

    const Ref<LoadSceneItem> unloading = Load();
    RunUntil([&] { return !events.empty(); });
    events.clear();
    // DisposeAndWait would run frames until the end; here the stop has to fall between Dispose and
    // the first of them.
    unloading->Dispose([this](bool ok) { events.push_back(ok && !SceneObject::Find("Well") ? "gone" : "left"); });
    StopEveryTask();
    RunUntil([&] { return !events.empty(); });
    EXPECT_THAT(events, ElementsAre("gone"));
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

// A success or unload callback that raised once went from the handle's tasks to the frame loop.
TEST_F(LoadSceneItemTest, ACallbackThatRaisesIsLoggedWithItsBundle) {
    const LogCapture log;
    const Ref<LoadSceneItem> loaded =
        LoadSceneItem::Create("Town", [](Ref<EngineObject>) { throw Error("at the scene"); });
    const Ref<LoadSceneItem> missing = LoadSceneItem::Create("Missing", nullptr, [] { throw Error("at the failure"); });
    RunUntil([&] { return log.Count("[LoadSceneItem] Town.ab success callback error(at the scene)") == 1; });
    bool isUnloaded = false;
    loaded->Dispose([&](bool) {
        // Set before the raise, since the wait below needs the flag.
        isUnloaded = true;
        throw Error("at the unload");
    });
    RunUntil([&] { return isUnloaded; });
    // The scene is already gone, so this callback runs inside Dispose itself, and its error must
    // be logged there and not come out of the call.
    loaded->Dispose([](bool) { throw Error("at once"); });
    RunUntil([&] { return log.Count("[LoadSceneItem] Missing.ab failure callback error(at the failure)") == 1; });
    for (const char* what : {"at the unload", "at once"})
        EXPECT_EQ(log.Count(Format("[LoadSceneItem] Town.ab unload callback error({0})", what)), 1) << what;
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST_F(LoadSceneItemTest, TwoHandlesOfOneSceneEachKeepAndUnloadTheirOwn) {
    for (const bool isFirstDisposedFirst : {true, false}) {
        // The first load ends before the second begins, so that the position in the list of scenes
        // tells which handle a scene belongs to; both have the same name.
        const Ref<LoadSceneItem> first = Load();
        RunUntil([&] { return events.size() == 1; });
        const Ref<LoadSceneItem> second = Load();
        RunUntil([&] { return events.size() == 2; });
        std::vector<Ref<Scene>> scenes;
        std::ranges::copy_if(SceneManager::GetScenes(), std::back_inserter(scenes),
                             [](const Ref<Scene>& scene) { return scene->name == "Town"; });
        ASSERT_EQ(scenes.size(), 2u);

        const auto& [gone, kept] = isFirstDisposedFirst ? std::pair(first, second) : std::pair(second, first);
        // Index 0 is the first handle's scene and index 1 the second's, so when the first handle
        // goes, the scene at index 1 must stay.
        const Ref<Scene> keptScene = scenes[isFirstDisposedFirst ? 1 : 0];
        bool isGone = false;
        // DisposeAndWait can't serve here: the other Town still holds a Well, and the report would
        // read "left".
        gone->Dispose([&](bool ok) { isGone = ok; });
        RunUntil([&] { return isGone; });
        EXPECT_TRUE(keptScene->isLoaded());
        kept->SetSceneActiveState(true);
        EXPECT_EQ(SceneManager::GetActiveScene(), keptScene);
        DisposeAndWait(kept);
        events.clear();
    }
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST_F(LoadSceneItemTest, AnAssertionAboutAPathNamesThePath) {
    const LogCapture log;
    // Each case pairs an action with the assertion it must log once. Pair goes on after its
    // assertion and loads First, while the second scene is ignored.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] {
             const Ref<LoadSceneItem> pair = Load("Pair");
             RunUntil([&] { return !events.empty(); });
             EXPECT_EQ(pair->GetSceneName(), "First");
             DisposeAndWait(pair);
         },
         "Assert Pair holds 2 scenes, of which only the first is loaded #"},
        {[] { ResManagerConfig::GetSAResRealFilePath("Town"); }, R"(Assert resource path "Town" has no extension #)"},
    };
    for (const auto& [act, assertion] : cases) {
        act();
        EXPECT_EQ(log.Count(assertion), 1);
    }
}

TEST_F(LoadSceneItemTest, AMissingBundleOrOneWithoutScenesFails) {
    // Neither handle is kept, and both must still answer: one has no bundle, the other a bundle
    // without a scene, which must be closed again although nobody disposes of the handle.
    Load("Missing");
    Load("Empty");
    RunUntil([&] { return events.size() == 2; });
    EXPECT_THAT(events, ElementsAre("failed", "failed"));
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST_F(LoadSceneItemTest, APreloadedBundleIsUsedAtOnceAndIsNotDestroyedUnderAnotherHolder) {
    // Preloading is refused while the cache mode is off.
    EXPECT_FALSE(LoadSceneItem::PreloadSceneItem("Town"));
    LoadSceneItem::SetCacheMode(true);
    EXPECT_TRUE(LoadSceneItem::PreloadSceneItem("Town"));
    RunUntil([] { return !Manager().LogPoolState().empty(); });
    const Ref<LoadSceneItem> handle = Load();
    // No frame has run since Load, so the name can only come from the preloaded bundle.
    EXPECT_EQ(handle->GetSceneName(), "Town");
    DisposeAndWait(handle);

    // A second holder of the same item. With the cache mode off again, a full load and disposal
    // must leave the bundle in its hands, until DelRes gives it back.
    const Ref<ResItem> held = Manager().GetRes("Town");
    LoadSceneItem::SetCacheMode(false);
    DisposeAndWait(Load());
    EXPECT_TRUE(held->res());
    EXPECT_EQ(Manager().DelRes(held), 1);
}

} // namespace

// A load of the whole list gave as its main object the first one of the bundle, where a load of the main object alone
// gives the one named after the bundle: the same handle got a note in place of its template once a sprite handle had
// loaded the path, from the cache or merged into that load.
TEST_F(HandlesTest, TheMainObjectIsTheSameWhenThePathWasLoadedForItsWholeList) {
    // The handle "alone" loads just the main object. both() asks for a sprite first, which needs
    // the whole list, and then for the template of the same path.
    script.Run(R"(
        handles = {native.LoadGoItem("Tree", into "alone", never, false)}
        function both(key)
            table.insert(handles, native.LoadSpriteItem("Tree", into "sprite", never))
            table.insert(handles, native.LoadGoItem("Tree", into(key), never, false))
        end
    )");
    RunUntilTrue(script, "count == 1");
    // Empties the cache, so that the next pair starts from nothing and the template request joins
    // the sprite's load.
    script.Run("handles[1]:Dispose()");
    ExpectNothingLeft();
    script.Run(R"(both "merged")");
    RunUntilTrue(script, "count == 3");
    // The merged handles are still held, so this pair meets a path that is already loaded.
    script.Run(R"(both "cached")");
    RunUntilTrue(script, "count == 5");
    // The first handle is disposed of a second time here, which must do no harm to the count of
    // holders.
    script.Run(R"(
        check.equal({got.alone.name, got.merged.name, got.cached.name}, {"Tree", "Tree", "Tree"})
        for _, handle in ipairs(handles) do handle:Dispose() end
    )");
    ExpectNothingLeft();
}
