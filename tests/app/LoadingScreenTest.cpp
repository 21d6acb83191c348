/*
 * Starts the game from a small package made in memory and checks what the player sees of it: the
 * loading bar and notice as pixels, and the confirm dialog as labels and callbacks. The fixture
 * packs the bundles and builds the canvas, a test adds UMain on top, and frames are then stepped
 * until a condition holds. Package and canvas must be there before UMain is added, since the start
 * looks for both. The fixture's destructor ends the game, so each test starts afresh.
 */
#include "app/AppFixture.h"
#include "app/game/UMain.h"
#include "core/events/EventDispatcher.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Text.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "ui_presentation/loading/GameLoadingView.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace Vesk {
namespace {

using namespace Testing;

const std::string Variant = "ArborThemePark/mmo/";

/// The game's first loading view: a bar with its text above it, a notice and the version.
constexpr const char* LoadingViewTemplate = R"({
    "name": "UFirstLoadView",
    "components": [
        {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"$type": "Director", "playOnAwake": false}],
    "children": [
        {"name": "SldLoading", "components": [
            {"$type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
             "anchoredPosition": [0, 120], "sizeDelta": [1600, 30]},
            {"$type": "Slider", "fillRect": "@SldLoading/Fill/Simple"}],
         "children": [
            {"name": "BgList", "components": [{"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
             "children": [{"name": "Simple", "components": [
                    {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"$type": "Image", "color": "#303030FF"}],
                 "children": [{"name": "Text", "components": [
                    {"$type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 0],
                     "anchoredPosition": [0, 20], "sizeDelta": [0, 70]},
                    {"$type": "Text", "fontSize": 48, "alignment": "MiddleCenter"}]}]}]},
            {"name": "Fill", "components": [{"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
             "children": [{"name": "Simple", "components": [
                    {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]},
                    {"$type": "Image", "color": "#20E040FF"}]}]}]},
        {"name": "NoticePanel", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 120]}],
         "children": [{"name": "Text", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"$type": "Text", "fontSize": 44, "alignment": "MiddleCenter"}]}]},
        {"name": "TextVersion", "components": [
            {"$type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "anchoredPosition": [-20, 10], "sizeDelta": [400, 60]},
            {"$type": "Text", "fontSize": 36, "alignment": "LowerRight"}]}]
})";

/// Starts a phase of its own once the game has started, and lets the view hide itself when it is done.
constexpr const char* Scripts = R"(
    native = require "native"
    function StepInit(step) return step / 4 end
    local login
    function StartGame()
        local view = native.GameLoadingView.Instance
        view:SetTaskProgresses({8, 1})
        view:SetTaskProg(8, 0)
        view.isAutoShowHide = true
        login = 0
    end
    function Update()
        if login and login < 1 then
            login = login + 0.25
            native.GameLoadingView.Instance:SetTaskProg(8, login)
        end
    end
    function DestroyGame() end
    FixedUpdate, LateUpdate = function() end, function() end
)";

// A value of the view's progress with the screen as it was captured at that value.
struct Shot {
    float progress;
    Ref<Texture2D> picture;
};

/// The span of the bar's green fill, in pixels.
int FillWidth(const Ref<Texture2D>& picture) {
    // Starting values that any match replaces. Without a green pixel they stay, and the result is
    // negative, not zero: -1280 for a picture 1280 wide.
    int left = picture->width(), right = -1;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            if (const Color pixel = picture->GetPixel(x, y); pixel.g > 0.6f && pixel.r < 0.3f && pixel.b < 0.4f) {
                // The fill's #20E040 is about 0.13, 0.88 and 0.25, which meets all three bounds.
                // The bar's background #303030 is about 0.19 in each channel and fails on green.
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left + 1;
}

/// How many pixels of the upper quarter, where the notice stands, are bright.
int LitNotice(const Ref<Texture2D>& picture) {
    int lit = 0;
    // Rows count from the bottom edge, so in a picture 720 high this reads rows 540 to 719.
    for (int y = picture->height() * 3 / 4; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            lit += picture->GetPixel(x, y).r > 0.6f;
    return lit;
}

// The size parameter belongs to the TEST_P case alone. The TEST_F cases share this fixture without
// a parameter, so the helpers here must not call GetParam.
class LoadingScreenTest : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void PackGame() {
        // In each path the part up to ".ab" names the bundle, and the rest names the asset inside
        // it.
        Sources sources = {
            {Variant + "abVarList.ab/list.lists", "{}"},
            {Variant + "abDepList.ab/list.lists", "{}"},
            {Variant + "saDepList.ab/list.lists", "{}"},
            {"Arbor/Shaders/AllShader.ab/CurShaderVariants.asset", R"({"$type": "ShaderVariantCollection"})"},
            {"Arbor/Shaders/ShaderList.ab/ShaderList.template", R"({"components": [{"$type": "AssetList"}]})"},
            {"Arbor/PB/pb.ab/login.pb", "\n\r\n\vlogin.proto"}, // A schema of no types.
            {"Arbor/Lua/lua.ab/x.LuaStart.lua", Scripts},
            {"ArborThemePark/cn/Arbor/UI/Module/FirstLoad/UFirstLoadView.ab/UFirstLoadView.template",
             LoadingViewTemplate},
        };
        // The player's own font, which has the Chinese glyphs.
        sources.emplace_back("ArborThemePark/cn/Arbor/Font/UFont.ab/U-SourceHanSansCN-Normal.ttc",
                             std::string(AsText(ReadFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))));
        // The version list is derived from the sources, so a bundle added above is listed without
        // further work. "Arbor/Lua/lua.ab/x.LuaStart.lua" becomes the line
        // "Arbor/Lua/lua.ab,md5,1,1". A second asset in the same bundle would repeat that line.
        std::string list = "#version,10000,0,0\n";
        for (const auto& [path, content] : sources)
            list += path.substr(0, path.find(".ab/")) + ".ab,md5,1,1\n";
        // Added after the loop, because its content is the finished list; the list therefore has
        // no line for its own bundle.
        sources.emplace_back(Variant + "GameVersion.ab/GameVersion.txt", list);
        Pack(sources);
    }

    /// The root canvas of the game, with the layer that views go on.
    void MakeRoot() {
        // Names count here: the dialog test expects its dialog directly under an object called
        // TopLayer.
        const Ref<SceneObject> root = SceneObject::Create("URoot");
        const Ref<SceneObject> canvas = MakeCanvas("Canvas");
        canvas->transform()->SetParent(root->transform(), false);
        const Ref<CanvasScaler> scaler = canvas->AddComponent<CanvasScaler>();
        // Sizes in the templates are in units of this resolution, not in pixels of the screen
        // under test.
        scaler->referenceResolution = {1920, 1080};
        const Ref<RectTransform> layer = AddElement<RectTransform>(canvas, "TopLayer");
        layer->setAnchorMax({1, 1});
        // Zero size delta and zero position leave the layer exactly on its anchors, with no
        // margin.
        layer->setSizeDelta({});
        layer->setAnchoredPosition({});
    }

    /// The game, started, with the start-up dialog's template in its package.
    Ref<UMain> StartWithDialog();

    // Runs after a failed assertion too, and before the members go, so the log capture still takes
    // in the teardown.
    ~LoadingScreenTest() override { Testing::EndGame(); }

    const LogCapture log;
};

// The progress is expected to climb, fall back once when the scripts set up their own phase, and
// climb again to 1. The fall is what separates the two halves in the recorded shots.
TEST_P(LoadingScreenTest, TheStartDrivesThePackedViewThroughItsTasksUntilTheScriptsHideIt) {
    const auto [width, height] = GetParam();
    Screen::SetSize(width, height);
    ASSERT_TRUE(TPHelper::SetI18NContent(R"({"InitGame": "正在初始化游戏", "Login": "登录中",
        "GameNotice": "抵制不良游戏 Play fair, rest well"})"));
    PackGame();
    MakeCamera("Camera", Color::black());
    MakeRoot();
    const auto object = SceneObject::Create("Main");
    object->tag = "MainCamera";
    object->AddComponent<Camera>()->backgroundColor = Color::black();
    // Comes last, as it sets the start going: the texts, the package, the cameras and the root are
    // ready by now.
    object->AddComponent<UMain>();

    const Ref<GameLoadingView> view = GameLoadingView::Instance();
    std::vector<Shot> shots;
    RunUntil(
        [&] {
            // The view has no object until its template is loaded. After that a picture is taken
            // only when the progress differs from the last one recorded, so a value that stands
            // for ten frames gives one shot, while a fall is recorded like a rise.
            if (view->gameObject() && (shots.empty() || shots.back().progress != view->progress()))
                shots.push_back({view->progress(), Graphics::Capture()});
            // Looked at after the shot is taken, so a value first reached in the frame that hides
            // the view is not lost.
            return view->gameObject() && !view->gameObject()->activeSelf();
        },
        0.05f);

    // The start moves only forward; then the scripts' own phase runs from 0 and hides the view when it is done.
    std::vector<float> seen;
    for (const Shot& shot : shots)
        seen.push_back(shot.progress);
    // Finds the first value that is greater than its successor. In 0.6, 0.98, 0, 0.25 that is
    // 0.98, the last value of the start's own phases.
    const auto drop = std::ranges::adjacent_find(seen, std::greater<float>());
    // Must stop the test here, since the lines below dereference the iterator.
    ASSERT_NE(drop, seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), drop + 1));
    EXPECT_GT(*drop, 0.9f);
    // The scripts add 0.25 a frame from 0. Quarters are exact in binary, so the floats can be
    // compared without a tolerance.
    EXPECT_THAT(std::vector(drop + 1, seen.end()), testing::ElementsAre(0, 0.25f, 0.5f, 0.75f, 1));

    const Shot& early = *std::ranges::find_if(shots, [](const Shot& shot) { return shot.progress > 0.15f; });
    // Each shot put one value into seen, in order, so an offset in one vector is valid in the
    // other.
    const Shot& late = shots[drop - seen.begin()];
    EXPECT_GT(FillWidth(late.picture), 2 * FillWidth(early.picture)) << "the bar moves";
    // The full width is worked out from the resized background and divided by the scale to get
    // screen pixels. The 1600 in the template is not what is expected here.
    const float barPixels = float(ScreenResizeHelper::BGSizeDelta().x - 240) / ScreenResizeHelper::resolutionScale();
    // The tolerance is a twentieth of the full bar: with 1000 pixels and a progress of 0.98, a
    // fill of 930 to 1030 passes.
    EXPECT_NEAR(float(FillWidth(late.picture)), late.progress * barPixels, barPixels * 0.05f);
    EXPECT_GT(LitNotice(late.picture), 400) << "the notice is written";
    // Pictures are written only when the variable names a folder. A progress of 0.98 at the first
    // size gives loading-1280x720-98.png.
    if (const char* folder = std::getenv("VESK_PICTURES"))
        for (const Shot* shot : {&early, &late})
            WriteFileAtomically(Format("{0}/loading-{1}x{2}-{3:F0}.png", folder, width, height, shot->progress * 100),
                                shot->picture->EncodeToPNG());
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

/// A dialog whose button covers the middle of the screen.
constexpr const char* ConfirmViewTemplate = R"({
    "name": "UFirstConfirmView",
    "components": [{"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
    "children": [{"name": "ConfirmPanel", "components": [{"$type": "RectTransform", "sizeDelta": [800, 600]}],
        "children": [
            {"name": "Title", "components": [{"$type": "RectTransform", "anchoredPosition": [0, 250]}, {"$type": "Text"}]},
            {"name": "Msg", "components": [{"$type": "RectTransform", "anchoredPosition": [0, 150]}, {"$type": "Text"}]},
            {"name": "Btns", "components": [{"$type": "RectTransform", "sizeDelta": [800, 200]}], "children": [
                {"name": "OkBtn", "components": [{"$type": "RectTransform", "sizeDelta": [400, 200]},
                    {"$type": "Image"}, {"$type": "Button"}],
                 "children": [{"name": "Text", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]}]}]}]}]
})";

Ref<UMain> LoadingScreenTest::StartWithDialog() {
    PackGame();
    // Packed in a second call, after the version list was made, so that list has no line for the
    // dialog's bundle.
    Pack({{"ArborThemePark/cn/Arbor/UI/Module/FirstLoad/UFirstConfirmView.ab/UFirstConfirmView.template",
           ConfirmViewTemplate}});
    MakeRoot();
    const auto object = SceneObject::Create("Main");
    object->tag = "MainCamera";
    object->AddComponent<Camera>();
    const Ref<UMain> main = object->AddComponent<UMain>();
    // The listener stays for the rest of the test.
    const auto isStarted = std::make_shared<bool>(false);
    // The listener outlives this function, so it holds the flag through a shared pointer; a
    // reference to a local would dangle at the next event. The |= keeps the flag set when later
    // progress of other tasks arrives.
    EventDispatcher::AddEventListener(
        GameLoadingEvent::TaskProgUpdated,
        Delegate<void(GameLoadingTaskType, float)>([isStarted](GameLoadingTaskType task, float value) {
            *isStarted |= task == GameLoadingTaskType::GameInit && value == 1;
        }));
    // Returns only when the scripts' start is complete, so the requests that a test makes next
    // meet a running game.
    RunUntil([&] { return *isStarted; }, 0.05f);
    return main;
}

// Two requests are made at once. The first has no countdown and waits for the tap; the second
// stays queued until then and confirms itself after three seconds.
TEST_F(LoadingScreenTest, TheStartUpDialogQueuesCountsDownAndTakesATap) {
    Screen::SetSize(1280, 720);
    ASSERT_TRUE(TPHelper::SetI18NContent(R"({"Second": "秒"})"));
    const Ref<UMain> main = StartWithDialog();

    std::vector<std::string> confirmed;
    main->ShowConfirmView(
        "Update", "A new version", "OK", [&] { confirmed.push_back("update"); }, 0);
    main->ShowConfirmView(
        "Retry", "No connection", "重试", [&] { confirmed.push_back("retry"); }, 3);
    RunUntil([&] { return SceneObject::Find("ConfirmPanel") != nullptr; }, 0.05f);
    // ConfirmPanel is a child of the template's root, and that root is what gets shown and hidden.
    const Ref<SceneObject> dialog = SceneObject::Find("ConfirmPanel")->transform()->parent()->sceneObject();
    // Looks the text up at each call, as the same dialog is filled anew for the second request.
    const auto label = [&] {
        return dialog->transform()->Find("ConfirmPanel/Btns/OkBtn/Text")->GetComponent<Text>()->text();
    };
    EXPECT_EQ(dialog->transform()->parent()->sceneObject()->name(), "TopLayer");
    EXPECT_EQ(label(), "OK");

    // The dialog takes its place in the sorting in its first frame.
    StepFrames();
    // The centre of the 1280 by 720 screen, which the button covers.
    Tap({640, 360});
    EXPECT_THAT(confirmed, testing::ElementsAre("update"));
    // The tap both confirms the first request and brings up the second, with the seconds left and
    // the translated unit added to its label.
    EXPECT_EQ(label(), "重试(3秒)");
    std::vector<std::string> labels{label()};
    // Sixteen frames of 0.25 seconds make 4 seconds, enough for the countdown of 3; the loop ends
    // early once the second callback has run.
    for (int frame = 0; frame < 16 && confirmed.size() < 2; ++frame) {
        StepFrames(1, 0.25f);
        // A label lasts for several frames, so only changes are kept.
        if (label() != labels.back())
            labels.push_back(label());
    }
    EXPECT_THAT(labels, testing::ElementsAre("重试(3秒)", "重试(2秒)", "重试(1秒)", "重试(0秒)"));
    EXPECT_THAT(confirmed, testing::ElementsAre("update", "retry"));
    EXPECT_FALSE(dialog->activeSelf());
}

// Both halves withdraw a request in the same frame that made it, before the template can have
// arrived: first by a hide, with another request following, then by a destroy with none.
TEST_F(LoadingScreenTest, ADialogHiddenOrDestroyedWhileItsTemplateLoadsNeverShows) {
    const Ref<UMain> main = StartWithDialog();

    std::vector<std::string> confirmed;
    main->ShowConfirmView(
        "No network", "Retry", "OK", [&] { confirmed.push_back("hidden"); }, 1);
    main->HideConfirmView();
    main->ShowConfirmView(
        "Update", "A new version", "OK", [&] { confirmed.push_back("shown"); }, 0);
    RunUntil([&] { return SceneObject::Find("ConfirmPanel") != nullptr; }, 0.05f);
    const Ref<SceneObject> dialog = SceneObject::Find("ConfirmPanel")->transform()->parent()->sceneObject();
    const auto title = [&] { return dialog->transform()->Find("ConfirmPanel/Title")->GetComponent<Text>()->text(); };
    EXPECT_EQ(title(), "Update") << "the hidden request is gone";
    // 40 frames of 0.05 seconds are 2 seconds, twice the hidden request's countdown, so it would
    // have confirmed by now. The visible one has no countdown and gets no tap, so it stays silent
    // as well.
    StepFrames(40, 0.05f);
    EXPECT_THAT(confirmed, testing::IsEmpty());
    // Removes the dialog on screen, so a ConfirmPanel found at the end could only come from the
    // request below.
    main->DestroyConfirmView();

    main->ShowConfirmView(
        "Left over", "Retry", "OK", [&] { confirmed.push_back("destroyed"); }, 1);
    main->DestroyConfirmView();
    StepFrames(40, 0.05f);
    EXPECT_FALSE(SceneObject::Find("ConfirmPanel")) << "no dialog after the destroy";
    EXPECT_THAT(confirmed, testing::IsEmpty());
}

// All three are 720 high: one has the 16:9 shape of the reference resolution, one is wider and one
// is narrower. Only the TEST_P case is repeated for them.
INSTANTIATE_TEST_SUITE_P(, LoadingScreenTest,
                         testing::Values(std::pair(1280, 720), std::pair(1600, 720), std::pair(960, 720)),
                         [](const auto& info) { return Format("Screen{0}x{1}", info.param.first, info.param.second); });

} // namespace
} // namespace Vesk
