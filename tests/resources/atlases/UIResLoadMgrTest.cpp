/*
 * Checks a manager that builds UI templates from bundles together with the sprite atlases they
 * need, and that also keeps a font and a loading view. The fixture serves a small set of bundles
 * and declares which atlases a template needs. A load gets its atlases first and then its
 * template, and answers through callbacks, which the C++ tests mostly record as strings in the
 * order they come. Disposing of a load gives back its counts on the atlases, and a later
 * CheckCleanAtlas drops those that nobody counts for and returns how many. The manager is a
 * singleton, so many tests end by checking that nothing stays loaded.
 */
#include "resources/atlases/UIResLoadMgr.h"

#include "platform/io/File.h"
#include "resources/Answers.h"

using namespace Vesk;
using namespace Vesk::Testing;
using testing::ElementsAre;

namespace {

// Serves the bundles and the table of atlas needs that the tests rely on, and collects callback
// events. The missing pieces are deliberate cases: no source exists for the atlas "Lost" or for
// the template "Missing".
class UIResLoadMgrTest : public testing::Test {
protected:
    /// "Shop" needs "Left" and "Right", which share the texture of "Base".
    UIResLoadMgrTest() {
        // The "Coin" of Shop.ab has an atlas tag and no texture of its own, so its picture can
        // come only from the atlas "Items". "Left" and "Right" name a texture in a third bundle,
        // which makes "Base" a shared dependency.
        Sources sources{
            {"Shop.ab/Shop.template", R"({"children": [
                {"name": "L", "components": [{"$type": "Image", "sprite": "Left.ab:Left"}]},
                {"name": "R", "components": [{"$type": "Image", "sprite": "Right.ab:Right"}]},
                {"name": "T", "components": [{"$type": "Image", "sprite": "Coin"}]}]})"},
            {"Shop.ab/Coin.asset", R"({"$type": "Sprite", "atlasTag": "Items"})"},
            {"Left.ab/Left.asset", R"({"$type": "Sprite", "texture": "Base.ab:Base"})"},
            {"Right.ab/Right.asset", R"({"$type": "Sprite", "texture": "Base.ab:Base"})"},
            {"Base.ab/Base.png", Png(4)},
            {"Bag.ab/Bag.template", "{}"},
            {"Bare.ab/Bare.template", "{}"},
        };
        std::ranges::copy(AtlasSources("Items", "Coin", "Gem"), std::back_inserter(sources));
        std::ranges::copy(AtlasSources("Frames", "Thin", "Thick"), std::back_inserter(sources));
        StartResourceManager(sources);
        // "Bag" needs one atlas that loads and one that fails, "Missing" needs an atlas although
        // its own bundle does not exist, and "Bare" needs none, so it waits for no atlas.
        ui->SetUISADepends(
            {{"Shop", {"Items", "Frames"}}, {"Bag", {"Items", "Lost"}}, {"Missing", {"Items"}}, {"Bare", {}}});
        ui->InitUISAManager();
    }

    // Success is recorded under the template's own name, failure as "failed" and disposal as
    // "disposed". The path is captured by value, because the callback runs in a later frame, when
    // the caller's string may be gone.
    Ref<LoadUIItem> Load(const std::string& path) {
        return ui->Load(
            path, [this, path](Ref<EngineObject>) { events.push_back(path); }, Note("failed"), Note("disposed"));
    }
    Action Note(std::string event) {
        return [this, event] { events.push_back(event); };
    }
    // The count covers all events since the test began or last cleared the list, not just new
    // ones: after WaitFor(1), the next event is awaited with WaitFor(2).
    void WaitFor(size_t count) {
        RunUntil([&] { return events.size() >= count; });
    }
    static Ref<Image> NewImage() { return SceneObject::Create()->AddComponent<Image>(); }

    const Ref<UIResLoadMgr> ui = UIResLoadMgr::Instance();
    std::vector<std::string> events;
};

TEST_F(UIResLoadMgrTest, AScriptLoadsAndDisposesOfATemplateAndNothingIsLeft) {
    Script script;
    // The variables without "local" are Lua globals, so the later Run calls and the condition of
    // RunUntilTrue can read what the callbacks stored.
    script.Run(R"(
        ui = native.UIResLoadMgr.Instance
        handle = ui:Load("Shop", function(instance) shop = instance end, nil, function() isDisposed = true end)
    )");
    RunUntilTrue(script, "shop");
    // The test drops a reference to "Base" before it reads the count, so that its own look at the
    // item does not keep it from falling to 0 later. No atlas can be cleaned while the template
    // lives; after Dispose both "Items" and "Frames" can, which gives 2. The disposal callback has
    // run by the time Dispose returns.
    script.Run(R"(
        local function textureOf(child) return shop.transform:Find(child):GetComponent(native.Image).sprite.texture end
        assert(textureOf "L" == textureOf "R" and textureOf "T" == ui:GetSprite("Items", "Gem").texture)
        everything = {shop, textureOf "L", textureOf "T", ui:GetSprite("Frames", "Thin")}
        base = native.ResManager.Instance:GetRes("Base")
        base:ReleaseRef()
        assert(base.refCount == 6 and ui:CheckCleanAtlas() == 0)
        handle:Dispose()
        assert(isDisposed and ui:CheckCleanAtlas() == 2)
    )");
    // The bundles do not go at once with Dispose, so frames must pass before the count is read
    // again.
    StepFrames(100, 1);
    script.Run("assert(base.refCount == 0); for _, object in ipairs(everything) do assert(native.isnone(object)) end");
    EXPECT_EQ(Manager().LogPoolState(), "");
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST_F(UIResLoadMgrTest, AnAtlasStaysWhileAnyTemplateCountsForIt) {
    const LogCapture log;
    // "Lost" fails to load, yet "Bag" is still built: a missing atlas does not stop its template.
    const Ref<LoadUIItem> bag = Load("Bag");
    WaitFor(1);
    // The atlas that failed says so once, and no assertion takes its failure for a fault of the code.
    EXPECT_EQ(log.Count("LoadAtlas Lost failed"), 1);
    EXPECT_EQ(log.Count("should not be null"), 0);
    const Ref<LoadUIItem> missing = Load("Missing");
    WaitFor(2);
    // "Missing" also counted for "Items", but "Bag" still does, so nothing can be cleaned.
    // Disposing of a load that has failed adds no "disposed" event; the single one in the list
    // below comes from "Bag".
    missing->Dispose();
    EXPECT_EQ(ui->CheckCleanAtlas(), 0);

    bag->Dispose();
    // The new load must start before the check: it counts for "Items" at once, which keeps that
    // atlas although "Bag" has just let go of it.
    const Ref<LoadUIItem> shop = Load("Shop");
    EXPECT_EQ(ui->CheckCleanAtlas(), 1) << "only the one that failed to load";
    EXPECT_TRUE(ui->GetSprite("Items", "Coin"));
    const Ref<LoadUIItem> bare = Load("Bare");
    WaitFor(5);
    // "Bare" was asked for after "Shop" but arrives first, since it has no atlas to wait for while
    // "Shop" still needs "Frames".
    EXPECT_THAT(events, ElementsAre("Bag", "failed", "disposed", "Bare", "Shop"));

    // Handles may outlive the release of everything. Disposing of them afterwards must not count
    // down a second time, and the check finds no atlas left to clean.
    ui->ReleaseAllRes();
    shop->Dispose();
    bare->Dispose();
    EXPECT_EQ(ui->CheckCleanAtlas(), 0);
    ExpectNothingLeft();
}

TEST_F(UIResLoadMgrTest, ATemplateGivenUpWhileItsAtlasesLoadIsNeverLoaded) {
    Load("Shop")->Dispose();
    // Nobody counts for the two atlases any more, but they are still loading and cannot be cleaned
    // yet. Once they have arrived, the same check takes both.
    EXPECT_EQ(ui->CheckCleanAtlas(), 0);
    RunUntil([&] { return ui->GetSprite("Items", "Coin") && ui->GetSprite("Frames", "Thin"); });
    EXPECT_EQ(ui->CheckCleanAtlas(), 2);
    // The list holds no "Shop", though both atlases came: the disposal in between kept the
    // template from being built.
    EXPECT_THAT(events, ElementsAre("disposed"));
    ExpectNothingLeft();
}

TEST_F(UIResLoadMgrTest, WhoeverWaitsForAnAtlasDestroyedWhileItLoadsIsAnsweredWithoutIt) {
    const LogCapture log;
    // The preparation answers "one" for each atlas and "all" at the end, here three events in
    // total. The atlas destroyed on its way still gets its "one", or "all" would never come.
    ui->PrepareAtlas("Arbor/UI/Atlas/", {"Items", "Frames"}, Note("all"), Note("one"));
    const Ref<LoadUIItem> shop = Load("Shop");
    const Ref<Image> image = NewImage();
    // This request is the one that must go unanswered: "shown" would appear among the events if
    // the image still waited after its atlas was destroyed.
    ui->SetImageSprite("Frames", "Thin", image, "Items", "Coin", Note("shown"));
    ui->DestroyAtlas("Frames");
    WaitFor(4);
    EXPECT_THAT(events, ElementsAre("one", "one", "all", "Shop")) << "the image waits no more";
    EXPECT_FALSE(ui->GetSprite("Frames", "Thin"));
    EXPECT_EQ(log.Count("Already Destroy"), 0);
    shop->Dispose();
    EXPECT_EQ(ui->CheckCleanAtlas(), 2) << "the template counted both";

    // A template that disposes of itself as it fails is still named in the log.
    const Ref<LoadUIItem> missing = ui->Load("Missing", nullptr, [&] {
        // The lambda holds the handle by reference, which works because the failure is reported in
        // a later frame, after Load has returned and set it.
        missing->Dispose();
        throw Error("a broken caller");
    });
    RunUntil([&] { return log.Count("a broken caller") > 0; });
    EXPECT_EQ(log.Count("[UIResLoadMgr-UISALoadHelper] Missing _fCB running error"), 1);
    // Only "Items" is left to clean, the one atlas that "Missing" needs. The previous check had
    // already cleared the counts of "Shop", and the exception from the callback must not keep this
    // one from being given back.
    EXPECT_EQ(ui->CheckCleanAtlas(), 1);
    ExpectNothingLeft();
}

TEST_F(UIResLoadMgrTest, ImagesShowTheDefaultUntilTheirAtlasComesAndTheLastRequestWins) {
    ui->PrepareAtlas("Arbor/UI/Atlas/", {"Frames", "Lost"}, Note("all"), Note("one"));
    // Three events are due although "Lost" cannot load: "one" for each of the two atlases, then
    // "all".
    WaitFor(3);
    const Ref<Image> changed = NewImage(), withdrawn = NewImage(), unknown = NewImage(), destroyed = NewImage();
    // "Frames" is loaded already, so its "Thin" can stand in at once while "Items" is on its way.
    // The later request for the same image replaces this one, and "replaced" must never be
    // recorded.
    ui->SetImageSprite("cn-Items", "Coin", changed, "Frames", "Thin", Note("replaced"));
    ui->SetImageSprite("cn-Items", "Coin", withdrawn, "Frames", "Thin", Note("withdrawn"));
    ui->SetImageSprite("cn-Items", "Nothing", unknown, "Frames", "Thin", Note("unknown"));
    ui->SetImageSprite("cn-Items", "Coin", destroyed, "Frames", "Thin", Note("destroyed"));
    // Images are served in the order of their first request, so this callback runs before the turn
    // of the withdrawn image. It thus tests a cancellation made while the atlas is handing out its
    // sprites.
    ui->SetImageSprite("cn-Items", "Gem", changed, "Frames", "Thin", [&] {
        ui->CancelSetImageSprite(withdrawn);
        events.push_back("shown");
    });
    // The image goes while its request still waits, so the arriving atlas must pass over it
    // without calling back.
    DestroyImmediate(destroyed->sceneObject());
    WaitFor(4);
    EXPECT_THAT(events, ElementsAre("one", "one", "all", "shown"));
    EXPECT_EQ(changed->sprite(), ui->GetSprite("cn-Items", "Gem"));
    EXPECT_EQ(withdrawn->sprite(), ui->GetSprite("Frames", "Thin"));
    EXPECT_EQ(unknown->sprite(), withdrawn->sprite());
}

// A list's cell shows one item and then another, whose icons lie in different atlases: the icon asked for last stays,
// whichever atlas comes last. The earlier request went on waiting for its atlas, and then showed the first item's icon.
TEST_F(UIResLoadMgrTest, AnImageAskedForASpriteOfAnotherAtlasShowsTheLastOneItWasAskedFor) {
    struct Case {
        const char* name;
        /// The atlas of the second request is loaded before the first request, or only starts loading first.
        bool isSecondLoaded;
        /// A second item whose icon its atlas lacks shows nothing new, and nothing of the first item either.
        const char* secondSprite = "Thin";
    };
    for (const Case test :
         {Case{"loaded", true}, Case{"loading first", false}, Case{"missing from a loaded atlas", true, "Nothing"}}) {
        SCOPED_TRACE(test.name);
        events.clear();
        const Ref<Image> image = NewImage();
        if (test.isSecondLoaded) {
            ui->PrepareAtlas("Arbor/UI/Atlas/", {"Frames"}, Note("all"), Note("one"));
            // An atlas list of one gives two events, "one" and "all". They are cleared so that the
            // comparison below sees the image's callbacks alone.
            WaitFor(2);
            events.clear();
        } else {
            // Starting "Frames" ahead of the first request is meant to let "Items" arrive last,
            // the order in which a stale request could overwrite the newer sprite.
            ui->uSpriteMgr()->LoadAtlas("Frames", nullptr);
        }
        ui->SetImageSprite("Items", "Coin", image, {}, {}, Note("first"));
        ui->SetImageSprite("Frames", test.secondSprite, image, {}, {}, Note("second"));
        // The wait asks for "Thin" even in the case that requests "Nothing", because that sprite
        // never appears and the wait would not end.
        RunUntil([&] { return ui->GetSprite("Items", "Coin") && ui->GetSprite("Frames", "Thin"); });
        // A stale callback gets two more frames to show itself before the events are compared.
        StepFrames(2);
        const Ref<Sprite> second = ui->GetSprite("Frames", test.secondSprite);
        // With "Thin" the list must be just "second". With "Nothing" the lookup gives null, so no
        // event is expected and the image must have no sprite, not even the "Coin" of the first
        // request.
        EXPECT_EQ(events, second ? std::vector<std::string>{"second"} : std::vector<std::string>{});
        EXPECT_EQ(image->sprite(), second);
        // Both atlases are destroyed so that the next case starts with neither loaded.
        ui->DestroyAtlas("Items");
        ui->DestroyAtlas("Frames");
        DestroyImmediate(image->sceneObject());
    }
}

// Each image that came to wait for an atlas, or left, was looked for among all that waited: tens of thousands of images
// waiting for one atlas took a time that grew as the square of their number.
TEST_F(UIResLoadMgrTest, TensOfThousandsOfImagesWaitingForOneAtlasAreServedInTheOrderOfTheirFirstRequest) {
    constexpr int count = 30000;
    std::vector<Ref<Image>> images;
    std::vector<int> shown;
    for (int id = 0; id < count; ++id) {
        images.push_back(NewImage());
        // The first request would record a negative id, so a callback that should have been
        // replaced shows up as a wrong value. Id 0 has no sign, but it is withdrawn below and so
        // is not expected at all.
        ui->SetImageSprite("Items", "Coin", images.back(), {}, {}, [&shown, id] { shown.push_back(-id); });
    }
    // Asked again, an image keeps its place and shows what it was asked for last; every third one is withdrawn.
    std::vector<int> expected;
    for (int id = 0; id < count; ++id) {
        if (id % 3 == 0) {
            // Ids 0, 3, 6 and so on leave, which takes 10000 of the 30000 images out of the middle
            // of the queue. The expected order is then 1, 2, 4, 5, 7 and so on.
            ui->CancelSetImageSprite("Items", images[id]);
            continue;
        }
        ui->SetImageSprite("Items", "Gem", images[id], {}, {}, [&shown, id] { shown.push_back(id); });
        expected.push_back(id);
    }
    RunUntil([&] { return shown.size() >= expected.size(); });
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(images[1]->sprite(), ui->GetSprite("Items", "Gem"));
    EXPECT_FALSE(images[0]->sprite());
    for (const Ref<Image>& image : images)
        DestroyImmediate(image->sceneObject());
}

TEST_F(UIResLoadMgrTest, ACancelledAtlasLoadsAgainAndTwoNamesCanShareOne) {
    const Ref<Image> image = NewImage();
    ui->SetImageSprite("Items", "Coin", image, {}, {}, Note("cancelled"));
    // The cancellation drops the waiting request along with the load: "cancelled" is never
    // recorded, and the next request has to start the atlas afresh.
    ui->uSpriteMgr()->CancelAllLoadingAtlas();
    ui->SetImageSprite("Items", "Gem", image, {}, {}, Note("shown"));
    ui->uSpriteMgr()->LoadAtlas("cn-Items", nullptr);
    WaitFor(1);
    EXPECT_THAT(events, ElementsAre("shown"));
    // "cn-Items" and "Items" are two names for one atlas here. Destroying the first name must
    // leave the texture alone, as the second still holds it; the sprite goes with the second.
    ui->DestroyAtlas("cn-Items");
    EXPECT_TRUE(image->sprite()->texture());
    ui->DestroyAtlas("Items");
    EXPECT_FALSE(image->sprite());
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST_F(UIResLoadMgrTest, ASpriteGetsItsAtlasOnRequest) {
    ui->PrepareAtlas("Arbor/UI/Atlas/", {}, Note("all"), Note("one"));
    // An empty list is answered within the call, with one "one" and then "all", and no frame has
    // to run.
    EXPECT_THAT(events, ElementsAre("one", "all"));
    // The sprite is loaded straight from its bundle, past the manager. It starts without a
    // texture, and its atlas tag "Items" is what brings one in a later frame.
    const auto coin = Bundle::LoadFromFile(PathUtils::GetSAResRealFilePath("Shop.ab"))->LoadAsset<Sprite>("Coin");
    EXPECT_FALSE(coin->texture());
    RunUntil([&] { return coin->texture() != nullptr; });
}

TEST_F(UIResLoadMgrTest, TheFontAndTheLoadingViewLoadAndGoAtShutdown) {
    Pack({{"UFont.ab/U-SourceHanSansCN-Normal.ttc", ReadTextFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")}});
    UIResLoadMgr::addBackground = [](Ref<Transform> parent) { return parent->sceneObject(); };
    // Records the view's name and whether a background came with it, so that the list further down
    // tells the outcome of each preparation.
    UIResLoadMgr::bindLoadingView = [&](Ref<SceneObject> view, Ref<SceneObject> background) {
        events.push_back((view ? view->name() : "none") + (background ? " with background" : ""));
    };
    const auto run = [](const Routine& routine) {
        const Ref<Task> task = CoroutineHelper::Instance()->StartCoroutine(routine);
        RunUntil([&] { return !task->isRunning(); });
    };
    {
        const LogCapture log;
        // The scene has no URoot yet, so there is nowhere to put the view. The binding is still
        // called, with neither view nor background, which gives the "none" at the head of the
        // list.
        run(ui->IEPrepareLoadView("Bag.ab"));
        EXPECT_EQ(log.Count("needs the object URoot/Canvas/TopLayer"), 1);
    }
    Ref<Transform> layer;
    for (const char* name : {"URoot", "Canvas", "TopLayer"}) {
        const Ref<Transform> child = SceneObject::Create(name)->transform();
        // The exchange returns the previous layer as parent and stores the new child in its place.
        // The parent is null for URoot, and after the loop the variable holds TopLayer.
        child->SetParent(std::exchange(layer, child));
    }
    // A second font once left the first one's bundle open for good. The first font stays, for the texts that show it.
    run(ui->IEPrepareFont("UFont.ab"));
    const Ref<Font> first = ui->font();
    run(ui->IEPrepareFont("UFont.ab"));
    EXPECT_TRUE(first);
    EXPECT_EQ(Bundle::GetAllLoadedBundles().size(), 1u);
    {
        // A bundle that holds no font once took the place of the one in use, without a word, and new texts showed none.
        const LogCapture log;
        run(ui->IEPrepareFont("Bare.ab"));
        EXPECT_EQ(log.Count("Font load error"), 1);
        EXPECT_TRUE(ui->font());
        EXPECT_EQ(Bundle::GetAllLoadedBundles().size(), 1u);
    }
    for (const char* path : {"Bag.ab", "Bare.ab", "Missing.ab"})
        run(ui->IEPrepareLoadView(path));
    // The four entries match the four preparations in order. The last, for a bundle that does not
    // exist, is bound again with the earlier "Bare" view and no new background.
    EXPECT_THAT(events,
                ElementsAre("none", "Bag(Clone) with background", "Bare(Clone) with background", "Bare(Clone)"));
    // Each new view takes the place of the one before, so the layer holds a single child after
    // several loads.
    EXPECT_EQ(layer->childCount(), 1);

    const Ref<Font> font = ui->font();
    ASSERT_TRUE(font);
    ui->ReleaseAllRes();
    EXPECT_FALSE(font);
    EXPECT_EQ(layer->childCount(), 0);
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());

    // A font or a view on its way at the release once came all the same, and stayed.
    const Ref<Task> fontLoad = ui->PrepareFont("UFont.ab");
    const Ref<Task> viewLoad = ui->PrepareLoadView("Bag.ab");
    ui->ReleaseAllRes();
    // Both tasks must end by themselves after the release; what they were loading is then checked
    // to be neither kept nor shown.
    RunUntil([&] { return !fontLoad->isRunning() && !viewLoad->isRunning(); });
    EXPECT_FALSE(ui->font());
    EXPECT_EQ(layer->childCount(), 0);
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

} // namespace

TEST_F(UIResLoadMgrTest, ScriptsReachTheTemplateLoaderAndAtlasesOfTheirOwn) {
    Script script;
    // The script names the atlases itself in StartLoad instead of using the table of the fixture,
    // and nil stands for none. The dict takes the full path of an atlas bundle, where the helper
    // takes bare names.
    script.Run(R"(
        Helper = native.Brenn.BrennEngine.UI.UIResLoadMgr.UISALoadHelper
        handle = Helper("Shop", function(instance) shop = instance end, nil, nil):StartLoad({"Items", "Frames"})
        bare = Helper("Bare", function(instance) plain = instance end, nil, nil):StartLoad(nil)
        dict = native.SpriteAtlasDict(true)
        dict:Load("ArborThemePark/cn/Arbor/UI/Atlas/Items.ab", function(ok) loaded = ok end, nil)
    )");
    RunUntilTrue(script, "shop and plain and loaded");
    script.Run(R"(
        local coin = dict:GetSprite("Coin")
        assert(coin and coin == dict:GetSprite("Coin") and dict:GetSprite("Nothing") == nil)
        handle:Dispose(); bare:Dispose()
        check.equal(Helper.CheckClearSAs(), 2)
        dict:Destroy()
        assert(native.isnone(coin) and dict:GetSpriteAtlas() == nil)
    )");
    ExpectNothingLeft();
}

TEST_F(UIResLoadMgrTest, ScriptsKeepTheAtlasCountsThemselves) {
    const LogCapture log;
    Script script;
    // StartLoad puts "Items" and "Frames" at 1 each, and AddSARef raises "Items" to 2.
    // ReleaseSARef without a name lowers both, to 1 and 0, so the first clearing takes only
    // "Frames". Releasing "Items" by name brings it to 0, and the second clearing takes that one.
    // The calls on "Bare", which was never started, must pass without an error.
    script.Run(R"(
        local UI = native.Brenn.BrennEngine.UI.UIResLoadMgr
        local Helper, counts = UI.UISALoadHelper, native.Brenn.BrennEngine.UI.AtlasCounts()
        Helper.SetSAParam(UI.Instance.uSpriteMgr, counts)

        local shop = Helper("Shop", function() end, nil, function() disposed = true end)
        handle = shop:StartLoad({"Items", "Frames"})
        check.equal(counts.counts.Items, 1)
        shop:AddSARef("Items")
        shop:ReleaseSARef()
        shop:CheckSARef()
        check.equal(counts.counts.Items, 1)
        check.equal(Helper.CheckClearSAs(), 1)
        shop:ReleaseSARef("Items")
        shop:CheckSARef("Items")
        check.equal(Helper.CheckClearSAs(), 1)
        -- Both its atlases went while they loaded, so the template is built without them: it loads already.
        check.equal(handle:PreparedAndStartLoad(), false)
        for _, name in ipairs {"", "Lost"} do shop:ReleaseSARef(name); shop:CheckSARef(name) end

        local bare = Helper("Bare", nil, nil, nil)
        bare:ClearBaseInfo(); bare:ClearSAInfo(); bare:ClearAll()
        bare:AllSALoaded(); bare:CheckSAandItemOK(); bare:OnSALoaded(nil); bare:SuccCB(nil)
        bare:FailCB(); bare:DispCB(); bare:ReleaseAndCheckSARef()
    )");
    for (const char* line : {"ReleaseSARef] saName is NullOrEmpty!", "ReleaseSARef] can't find Lost",
                             "CheckSARef] saName is NullOrEmpty!", "CheckSARef] can't find Lost"})
        EXPECT_EQ(log.Count(std::string("[UIResLoadMgr-UISALoadHelper-") + line), 1) << line;
    // A template disposed of while it loads goes when it arrives: the test waits for that, or the load would run on
    // into the tests that follow, with their contents and their counts.
    script.Run("handle:Dispose()");
    RunUntilTrue(script, "disposed");
    // The script had put its own counts in place through SetSAParam, so the manager is set up
    // again before the final check.
    ui->InitUISAManager();
    ExpectNothingLeft();
}

// A dict loaded again while its first load ran was answered by that first load, told of success with no atlas kept,
// and the first atlas stayed loaded for good.
TEST_F(UIResLoadMgrTest, ADictLoadedAgainWhileItLoadsAnswersOnceWithTheLatestAtlas) {
    Script script;
    // The three cases replace a running load by another atlas, by the same atlas, and by another
    // after a Destroy. Both callbacks write to the same list, so an answer from the replaced load
    // would be seen.
    script.Run(R"(
        local atlas = "ArborThemePark/cn/Arbor/UI/Atlas/"
        cases = {
            {first = "Items", second = "Frames", sprite = "Thin"},
            {first = "Items", second = "Items", sprite = "Coin"},
            {first = "Frames", second = "Items", sprite = "Coin", destroyBetween = true},
        }
        for _, case in ipairs(cases) do
            case.answers = {}
            case.dict = native.SpriteAtlasDict(true)
            case.dict:Load(atlas .. case.first .. ".ab", function() table.insert(case.answers, "first") end, nil)
            if case.destroyBetween then case.dict:Destroy() end
            case.dict:Load(atlas .. case.second .. ".ab", function(ok, param)
                table.insert(case.answers, tostring(ok) .. " " .. param)
            end, "second")
        end
        function answered()
            for _, case in ipairs(cases) do if #case.answers == 0 then return false end end
            return true
        end
    )");
    RunUntilTrue(script, "answered()");
    // The wait above ends with the first answer of each dict. These further frames let a second,
    // unwanted answer arrive before the lists are compared.
    Settle();
    script.Run(R"(
        for i, case in ipairs(cases) do
            check.equal({i, case.answers}, {i, {"true second"}})
            assert(case.dict:GetSprite(case.sprite), "case " .. i .. " keeps no atlas")
            case.dict:Destroy()
        end
    )");
    ExpectNothingLeft();
}

// A helper started twice counted its atlases twice and gave them back once, so they stayed loaded for good, and the
// handle of its first start was never started.
TEST_F(UIResLoadMgrTest, ATemplateLoadStartsOnceAndItsAtlasesGoWhenItIsDisposedOf) {
    Script script;
    // The raw string needs its own delimiter, because the expected message ends in a parenthesis
    // followed by a quote, which would close a plain one. The true passed to find turns patterns
    // off, so that the parentheses are matched as they stand.
    script.Run(R"lua(
        local UI = native.Brenn.BrennEngine.UI.UIResLoadMgr
        Helper, events = UI.UISALoadHelper, {}
        local shop = Helper("Shop", function() table.insert(events, "shop") end, nil,
                            function() table.insert(events, "disposed") end)
        handle = shop:StartLoad({"Items", "Frames"})
        for _, atlases in ipairs {{"Items", "Frames"}, {"Items"}} do
            local ok, message = pcall(shop.StartLoad, shop, atlases)
            assert(not ok and message:find("StartLoad came a second time (template 'Shop')", 1, true), message)
        end
    )lua");
    RunUntilTrue(script, "#events == 1");
    // Both atlases can be cleared after one disposal, which shows that the two refused starts
    // added no counts.
    script.Run(R"(
        handle:Dispose()
        check.equal(events, {"shop", "disposed"})
        check.equal(Helper.CheckClearSAs(), 2)
    )");
    ExpectNothingLeft();
}
