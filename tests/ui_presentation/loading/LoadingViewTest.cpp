#include "core/events/EventDispatcher.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/Format.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui_presentation/loading/GameLoadingView.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using enum GameLoadingTaskType;
using testing::ElementsAre;

Ref<SceneObject> Add(const Ref<SceneObject>& parent, std::string path) {
    Ref<SceneObject> at = parent;
    for (const std::string_view name : std::views::split(path, '/') | std::views::transform([](auto part) {
                                           return std::string_view(part.begin(), part.end());
                                       })) {
        const Ref<Transform> found = at->transform()->Find(name);
        at = found ? found->sceneObject() : AddElement<RectTransform>(at, std::string(name))->sceneObject();
    }
    return at;
}

template <class T>
Ref<T> AddPart(const Ref<SceneObject>& parent, std::string path) {
    return Add(parent, std::move(path))->GetOrAddComponent<T>();
}

template <class T>
Ref<T> PartOf(const Ref<SceneObject>& view, std::string_view path) {
    return view->transform()->Find(path)->sceneObject()->GetComponent<T>();
}

/// A template with the parts that the view looks for: a plain bar and one with a phase text.
Ref<SceneObject> MakeTemplate(const Ref<SceneObject>& canvas) {
    const Ref<SceneObject> view = AddElement<RectTransform>(canvas, "LoadingView", {0, 0, 1920, 1080})->sceneObject();
    view->AddComponent<Director>();
    AddPart<Slider>(view, "SldLoading");
    AddPart<Text>(view, "SldLoading/BgList/Simple/Text");
    AddPart<Text>(view, "SldLoading/BgList/Fancy/Text");
    AddPart<Text>(view, "SldLoading/BgList/Fancy/TaskProgDesc");
    Add(view, "SldLoading/Fill/Simple");
    Add(view, "SldLoading/Fill/Fancy");
    AddPart<Text>(view, "NoticePanel/Text");
    AddPart<Text>(view, "TextVersion");
    AddPart<Text>(view, "TipPanel/Text");
    AddPart<CanvasGroup>(view, "DungeonInfoPanel/Mask");
    Add(view, "DungeonInfoPanel/Mask/Common");
    Add(view, "DungeonInfoPanel/Mask/Raid");
    AddPart<Image>(view, "DungeonInfoPanel/CircleSlider");
    AddPart<Image>(view, "DungeonInfoPanel/CircleSlider/List/Common/Slider");
    AddPart<Image>(view, "DungeonInfoPanel/CircleSlider/List/Raid/Slider");
    return view;
}

class LoadingViewTest : public testing::Test {
protected:
    LoadingViewTest() {
        ScreenResizeHelper::Init();
        EXPECT_TRUE(TPHelper::SetI18NContent(R"({"InitGame": "初始化", "Login": "登录"})"));
        view->Init();
        view->SetViewGO(bound, background);
    }

    // The view lives as long as the process, so each test leaves it as a new one would be.
    ~LoadingViewTest() override {
        view->StopAll();
        view->SetViewGO(nullptr, nullptr);
        *view = GameLoadingView();
    }

    std::string BarText(std::string_view look = "Simple") const {
        return PartOf<Text>(bound, Format("SldLoading/BgList/{0}/Text", look))->text();
    }

    const Ref<SceneObject> canvas = MakeCanvas();
    const Ref<SceneObject> bound = MakeTemplate(canvas);
    const Ref<SceneObject> background = AddElement<Image>(canvas, "UniBG_go")->sceneObject();
    const Ref<GameLoadingView> view = GameLoadingView::Instance();
};

TEST_F(LoadingViewTest, TasksAddUpByWeightAndTheBarShowsThePhaseAndThePercentage) {
    view->SetTaskProgresses({UISADepFile, ShaderList, GameCritRes, GameInit}, {0.1f, 0.1f, 0.6f, 0.2f});
    EventDispatcher::TriggerEvent(GameLoadingEvent::TaskProgUpdated, UISADepFile, 1.0f);
    EventDispatcher::TriggerEvent(GameLoadingEvent::TaskProgUpdated, ShaderList, 0.5f);
    EventDispatcher::TriggerEvent(GameLoadingEvent::TaskProgUpdated, Login, 1.0f);
    EXPECT_FLOAT_EQ(view->progress(), 0.15f);
    EXPECT_FLOAT_EQ(PartOf<Slider>(bound, "SldLoading")->value(), 0.15f);
    EXPECT_EQ(BarText(), "初始化 15%");

    view->SetTaskProgresses({}, {});
    view->SetTaskProgressesFromList(std::vector{Any(int64_t(8))});
    view->SetTaskProg(ShaderList, 1);
    EXPECT_FLOAT_EQ(view->progress(), 0.2f) << "the phase stays";
    EXPECT_THROW(view->SetTaskProgresses({Login, GameScene}, {1}), ArgumentError);

    view->SetTaskProgressesFromList(std::vector{Any(int64_t(8)), Any(int64_t(9)), Any(0.25), Any(0.75)});
    view->SetTaskProg(ConnectToServer, 1);
    EXPECT_FLOAT_EQ(view->progress(), 0.75f);
}

TEST_F(LoadingViewTest, ABarWithAPhaseTextKeepsItsContentForTheNextTemplate) {
    view->SetProgress(0.42f, Login);
    EXPECT_EQ(BarText(), "登录 42%");

    view->DirectSetSliderTypeName("Fancy");
    EXPECT_FALSE(bound->transform()->Find("SldLoading/BgList/Simple")->sceneObject()->activeSelf());
    view->SetProgress(0.5f, Login);
    EXPECT_EQ(BarText("Fancy"), "50%");
    EXPECT_EQ(PartOf<Text>(bound, "SldLoading/BgList/Fancy/TaskProgDesc")->text(), "登录");

    view->SetNotice("notice");
    view->SetVersion("1.0.7");
    view->SetActive(false, true);
    DestroyImmediate(bound);
    view->SetNotice("after the template went");
    const Ref<SceneObject> next = MakeTemplate(canvas);
    view->SetViewGO(next, nullptr);
    EXPECT_EQ(PartOf<Text>(next, "SldLoading/BgList/Simple/Text")->text(), "登录 50%");
    EXPECT_EQ(PartOf<Text>(next, "NoticePanel/Text")->text(), "after the template went");
    EXPECT_EQ(PartOf<Text>(next, "TextVersion")->text(), "1.0.7");
    EXPECT_FALSE(next->activeSelf()) << "it was hidden before it was bound";
}

// A template bound while the view is hidden stays hidden however long a hide waits: it came up over the game for the
// length of the wait.
TEST_F(LoadingViewTest, ATemplateBoundWhileHiddenStaysHiddenWhateverTheWait) {
    view->setDelayDisapperTime(1.5f);
    view->SetActive(false, true);
    const Ref<SceneObject> next = MakeTemplate(canvas);
    view->SetViewGO(next, nullptr);
    EXPECT_FALSE(next->activeSelf());

    // One bound while a hide waits goes at the end of that wait, as the template it replaces would have.
    view->SetActive(true, false);
    view->SetActive(false, false);
    const Ref<SceneObject> third = MakeTemplate(canvas);
    view->SetViewGO(third, nullptr);
    EXPECT_TRUE(third->activeSelf());
    StepFrames(100, 0.02f);
    EXPECT_FALSE(third->activeSelf());
}

// A scene that binds its template again measured the bar as the last layout left it: each new bind scaled the other
// looks' width and height once more, and the plain look kept the other look's height.
TEST_F(LoadingViewTest, BindingTheSameTemplateAgainKeepsTheBarsOwnMeasures) {
    const Ref<SceneObject> scene = MakeTemplate(canvas);
    const Ref<RectTransform> bar = PartOf<RectTransform>(scene, "SldLoading");
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1000);
    bar->setAnchoredPosition({0, 50});
    const auto measures = [&] { return std::pair(bar->rect().width, bar->anchoredPosition().y); };

    view->SetViewGO(scene, background);
    const auto plain = measures();
    view->DirectSetSliderTypeName("Fancy");
    const auto fancy = measures();
    ASSERT_NE(fancy.second, 50) << "the fancy look is scaled to the screen";
    for (int bind = 0; bind < 3; ++bind) {
        if (bind == 2)
            view->SetViewGO(nullptr, nullptr);
        view->SetViewGO(scene, background);
        EXPECT_EQ(measures(), plain) << "bind " << bind;
        view->DirectSetSliderTypeName("Fancy");
        EXPECT_EQ(measures(), fancy) << "bind " << bind;
    }

    // Another template is measured as it comes.
    const Ref<SceneObject> next = MakeTemplate(canvas);
    const Ref<RectTransform> nextBar = PartOf<RectTransform>(next, "SldLoading");
    nextBar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    nextBar->setAnchoredPosition({0, 20});
    view->SetViewGO(next, nullptr);
    view->DirectSetSliderTypeName("Fancy");
    EXPECT_FLOAT_EQ(nextBar->rect().width, fancy.first / 2);
    EXPECT_FLOAT_EQ(nextBar->anchoredPosition().y, fancy.second * 2 / 5);

    // Two scenes that take turns, each with its own template, keep the measures of both.
    view->SetViewGO(scene, background);
    EXPECT_EQ(measures(), plain);
    view->DirectSetSliderTypeName("Fancy");
    EXPECT_EQ(measures(), fancy);
}

// The bar says 100 % only once the phase is complete: rounded, a last task at 98 % of a fifth of the phase showed 100 %
// for as long as it took. Complete within a thousandth is complete, as for the automatic hiding.
TEST_F(LoadingViewTest, TheBarSaysAHundredPerCentOnlyWhenComplete) {
    struct Case {
        float progress;
        const char* percent;
    };
    for (const auto& [progress, percent] :
         {Case{0.004f, "0%"}, Case{0.5f, "50%"}, Case{0.994f, "99%"}, Case{0.996f, "99%"}, Case{0.9989f, "99%"},
          Case{0.9995f, "100%"}, Case{1, "100%"}}) {
        view->DirectSetSliderTypeName("Simple");
        view->SetProgress(progress, Login);
        EXPECT_EQ(BarText(), std::string("登录 ") + percent) << progress;
        view->DirectSetSliderTypeName("Fancy");
        view->SetProgress(progress, Login);
        EXPECT_EQ(BarText("Fancy"), percent) << progress;
    }
}

TEST_F(LoadingViewTest, AutomaticHidingRunsItsCallbacksAtAHundredPerCent) {
    std::vector<std::string> calls;
    view->setIsAutoShowHide(true);
    view->SetProgress(0.998f, Login);
    EXPECT_TRUE(bound->activeSelf());
    view->SetActive(false, true);
    view->SetProgress(0.5f, Login);
    EXPECT_TRUE(bound->activeSelf());

    const auto record = [&](std::string name) { return Action([&calls, name] { calls.push_back(name); }); };
    view->SetAutoHideCallback(record("hide"));
    view->SetAfterAutoHideCallback(record("after"), false);
    view->AddAfterAutoHideCallback(record("held"), true);
    view->SetProgress(0.9995f, Login);
    EXPECT_FALSE(bound->activeSelf());
    EXPECT_THAT(calls, ElementsAre("hide", "after", "held"));

    view->SetProgress(0.2f, Login);
    view->SetProgress(1, Login);
    EXPECT_THAT(calls, ElementsAre("hide", "after", "held", "held"));

    // However often the view is told to listen, a report reaches it once.
    view->Init();
    view->SetTaskProgresses({Login}, {1});
    EventDispatcher::TriggerEvent(GameLoadingEvent::TaskProgUpdated, Login, 1.0f);
    EXPECT_THAT(calls, ElementsAre("hide", "after", "held", "held", "held"));

    // A callback set for a completion is dropped when the view is hidden another way: the next completion is not its.
    calls.clear();
    view->SetProgress(0.2f, Login);
    view->SetAutoHideCallback(record("stale"));
    view->SetActive(false, true);
    view->SetProgress(0.2f, Login);
    view->SetProgress(1, Login);
    EXPECT_THAT(calls, ElementsAre("held"));

    // A script's callback that raises neither keeps the view up nor stops the others.
    calls.clear();
    const Action raise([] { throw Error("a script's error"); });
    view->SetProgress(0.2f, Login);
    view->SetAutoHideCallback(raise);
    view->AddAfterAutoHideCallback(raise, false);
    view->AddAfterAutoHideCallback(record("after"), false);
    view->AddAfterAutoHideCallback(raise, true);
    const LogCapture log;
    view->SetProgress(1, Login);
    EXPECT_FALSE(bound->activeSelf());
    EXPECT_THAT(calls, ElementsAre("after", "held"));
    EXPECT_EQ(log.Count("a script's error"), 3);

    // One that reports completion again is not called again for it.
    calls.clear();
    view->SetAfterAutoHideCallback([&] { view->SetProgress(1, Login); }, true);
    view->AddAfterAutoHideCallback(record("held"), true);
    view->SetProgress(0.2f, Login);
    view->SetProgress(1, Login);
    EXPECT_THAT(calls, ElementsAre("held"));
    EXPECT_FALSE(bound->activeSelf());
}

TEST_F(LoadingViewTest, ATaskThatReportsCompletionAgainCompletesThePhaseOnce) {
    struct Case {
        std::function<void()> between;
        int held;
    };
    view->setIsAutoShowHide(true);
    int held = 0;
    view->AddAfterAutoHideCallback([&] { ++held; }, true);
    for (const auto& [between, expected] : {
             Case{[] {}, 1},
             Case{[&] { view->SetTaskProg(GameInit, 0.5f); }, 2},
             Case{[&] { view->SetActive(true, true); }, 2},
             Case{[&] {
                      view->SetTaskProgresses({Login, GameInit}, {0.5f, 0.5f});
                  },
                  2},
         }) {
        held = 0;
        view->SetTaskProgresses({Login, GameInit}, {0.5f, 0.5f});
        view->SetTaskProg(Login, 1);
        view->SetTaskProg(GameInit, 1);
        between();
        view->SetTaskProg(Login, 1);
        view->SetTaskProg(GameInit, 1);
        EXPECT_EQ(held, expected);
        EXPECT_FALSE(bound->activeSelf());
    }

    // Nor does a second report cut short a hide that waits.
    view->setDelayDisapperTime(1);
    view->SetTaskProgresses({Login}, {1});
    view->SetTaskProg(Login, 0.5f);
    view->SetTaskProg(Login, 1);
    view->SetTaskProg(Login, 1);
    EXPECT_TRUE(bound->activeSelf());
    StepFrames(60, 0.02f);
    EXPECT_FALSE(bound->activeSelf());
}

// A script goes on to its next phase from the callback of a hide. When that phase completes at once, as a load from the
// cache does, its own hide follows in the next frame: swallowed as a repeat, it left the view up for good and the
// script waiting for its callback.
TEST_F(LoadingViewTest, APhaseCompletedInsideTheHideOfTheLastOneHidesInTurn) {
    view->setIsAutoShowHide(true);
    std::vector<std::string> calls;
    view->SetTaskProgresses({Login}, {1});
    view->SetTaskProg(Login, 0.5f);
    view->SetAfterAutoHideCallback(
        [&] {
            calls.push_back("login");
            view->SetTaskProgresses({GameScene}, {1});
            view->SetTaskProg(GameScene, 0.5f);
            view->SetAfterAutoHideCallback([&] { calls.push_back("scene"); }, false);
            view->SetTaskProg(GameScene, 1);
        },
        false);
    view->SetTaskProg(Login, 1);
    EXPECT_THAT(calls, ElementsAre("login"));
    StepFrames(1);
    EXPECT_THAT(calls, ElementsAre("login", "scene"));
    EXPECT_FALSE(bound->activeSelf());

    // A held callback that completes a phase at every hide runs once a frame, and the frames go on.
    int phases = 0;
    view->AddAfterAutoHideCallback(
        [&] {
            ++phases;
            view->SetTaskProgresses({GameScene}, {1});
            view->SetTaskProg(GameScene, 1);
        },
        true);
    view->SetTaskProgresses({Login}, {1});
    view->SetTaskProg(Login, 1);
    StepFrames(3);
    EXPECT_EQ(phases, 4);
    view->SetAfterAutoHideCallback({}, true);
    StepFrames(1);
}

TEST_F(LoadingViewTest, OnlyAProgressNearAHundredPerCentHidesAndAnOddListDeclaresNothing) {
    struct Case {
        float progress;
        bool isHidden;
    };
    view->setIsAutoShowHide(true);
    view->SetTaskProgresses({Login}, {1});
    for (const auto& [progress, isHidden] : {Case{std::nanf(""), false}, Case{0.9995f, true},
                                             Case{-std::numeric_limits<float>::infinity(), false}, Case{1.5f, true}}) {
        int hides = 0;
        view->SetProgress(0.5f, Login);
        view->SetAutoHideCallback([&] { ++hides; });
        view->SetTaskProg(Login, progress);
        EXPECT_EQ(!bound->activeSelf(), isHidden) << progress;
        EXPECT_EQ(hides, isHidden ? 1 : 0) << progress;
    }

    EXPECT_THROW(view->SetTaskProgressesFromList(std::vector{Any(int64_t(8)), Any(int64_t(9)), Any(0.25)}),
                 ArgumentError);
    view->SetTaskProg(Login, 0.5f);
    EXPECT_FLOAT_EQ(view->progress(), 0.5f) << "the phase stays";
}

TEST_F(LoadingViewTest, ATaskCountsFromNothingToItsWholeWeightAndBadWeightsAreRefused) {
    struct Case {
        float report;
        float total;
        std::string bar;
    };
    const float huge = std::numeric_limits<float>::infinity();
    view->setIsAutoShowHide(true);
    for (const auto& [report, total, bar] : {Case{std::nanf(""), 0.2f, "登录 20%"}, Case{-5, 0, "登录 0%"},
                                             Case{huge, 0.5f, "登录 50%"}, Case{2, 0.5f, "登录 50%"}}) {
        view->SetTaskProgresses({Login, ConnectToServer}, {0.5f, 0.5f});
        view->SetTaskProg(Login, 0.4f);
        const LogCapture log;
        EventDispatcher::TriggerEvent(GameLoadingEvent::TaskProgUpdated, Login, report);
        EXPECT_FLOAT_EQ(view->progress(), total) << report;
        EXPECT_EQ(BarText(), bar) << report;
        EXPECT_TRUE(bound->activeSelf()) << "the other half of the work is still to come, " << report;
        EXPECT_EQ(log.Count("not a number"), std::isnan(report) ? 1 : 0) << report;
    }

    for (const float weight : {-0.5f, std::nanf(""), huge}) {
        EXPECT_THROW(view->SetTaskProgresses({GameInit, Login}, {0.5f, weight}), ArgumentError) << weight;
        EXPECT_THROW(view->SmoothLoading(Login, 1, weight, 0.1f), ArgumentError) << weight;
        view->SetTaskProg(ConnectToServer, 1);
        EXPECT_FLOAT_EQ(view->progress(), 1) << "the phase stays, " << weight;
        view->SetTaskProg(ConnectToServer, 0);
    }
    view->SetTaskProgresses({GameInit, Login}, {0, 1});
    view->SetTaskProg(Login, 1);
    EXPECT_FLOAT_EQ(view->progress(), 1) << "a task may weigh nothing";
}

TEST_F(LoadingViewTest, ATotalBeyondTheBarIsKeptWithinItAndOneThatIsNotFiniteIsRefused) {
    struct Case {
        float progress;
        float shown;
        std::string bar;
        bool isHidden;
    };
    const float huge = std::numeric_limits<float>::infinity();
    view->setIsAutoShowHide(true);
    for (const auto& [progress, shown, bar, isHidden] :
         {Case{std::nanf(""), 0.5f, "登录 50%", false}, Case{huge, 0.5f, "登录 50%", false},
          Case{-huge, 0.5f, "登录 50%", false}, Case{-0.5f, 0, "登录 0%", false}, Case{1.5f, 1, "登录 100%", true}}) {
        view->SetProgress(0.5f, Login);
        const LogCapture log;
        view->SetProgress(progress, Login);
        EXPECT_FLOAT_EQ(view->progress(), shown) << progress;
        EXPECT_FLOAT_EQ(PartOf<Slider>(bound, "SldLoading")->value(), shown) << progress;
        EXPECT_EQ(BarText(), bar) << progress;
        EXPECT_EQ(!bound->activeSelf(), isHidden) << progress;
        EXPECT_EQ(log.Count("cannot be shown"), std::isfinite(progress) ? 0 : 1) << progress;

        view->SetProgress(0.25f, Login);
        view->SetProgress(progress, "下载");
        EXPECT_EQ(BarText(), "下载") << "the caller's text shows in any case, " << progress;
        EXPECT_FLOAT_EQ(view->progress(), std::isfinite(progress) ? shown : 0.25f) << progress;
        EXPECT_FLOAT_EQ(PartOf<Slider>(bound, "SldLoading")->value(), view->progress()) << progress;
        EXPECT_EQ(!bound->activeSelf(), isHidden) << progress;
    }
}

TEST_F(LoadingViewTest, AFadeToATimeThatIsNotFiniteIsRefusedBeforeItsReset) {
    int finished = 0;
    view->AddTimelineFinishEvents([&] { ++finished; });
    view->PlayTimeline("BgFadeIn");
    finished = 0;
    EXPECT_THROW(view->EvaluateTimeline("BgFadeIn", NAN), ArgumentError);
    EXPECT_EQ(finished, 0);
    view->EvaluateTimeline("BgFadeIn", 0);
    EXPECT_EQ(finished, 1);
}

// Bound again, the template's fade kept the finish events of the earlier binding as well: each ran once more per bind.
TEST_F(LoadingViewTest, ATemplateBoundAgainRunsItsFinishEventsOnce) {
    int finished = 0;
    for (int bind = 0; bind < 3; ++bind) {
        if (bind == 2)
            view->SetViewGO(nullptr, nullptr);
        view->SetViewGO(bound, background);
        view->AddTimelineFinishEvents([&] { ++finished; });
    }
    finished = 0;
    view->StopTimeline();
    EXPECT_EQ(finished, 1);
}

TEST_F(LoadingViewTest, ADelayedHideWaitsOnceAndAShowCancelsIt) {
    view->setDelayDisapperTime(1.5f);
    view->SetActive(false, false);
    StepFrames(60, 0.02f);
    view->SetActive(false, false);
    EXPECT_TRUE(bound->activeSelf());
    StepFrames(20, 0.02f);
    EXPECT_FALSE(bound->activeSelf()) << "the first delay holds";

    view->SetActive(true, false);
    view->SetActive(false, false);
    view->SetActive(true, false);
    StepFrames(100, 0.02f);
    EXPECT_TRUE(bound->activeSelf());

    view->SetActive(false, false);
    view->SetActive(false, true);
    EXPECT_FALSE(bound->activeSelf());

    // Stopping everything ends a hide that waits by hiding at once, not by leaving the view up.
    view->SetActive(true, false);
    view->SetActive(false, false);
    view->StopAll();
    EXPECT_FALSE(bound->activeSelf());
}

// Scripts may stop every task of the host, the waiting hide with them: the next hide must still take the view down,
// or the loading screen stays up for good.
TEST_F(LoadingViewTest, AHideAfterTheWaitingOneWasStoppedStillHides) {
    const std::function<void()> stops[] = {
        [] { CoroutineHelper::Instance()->StopAllCoroutines(); },
        [] { CoroutineHelper::Instance()->DestroyCoroutineCore(BaseCoroutineHelper::DEFAULT_COROUTINEHELPER); },
    };
    for (const std::function<void()>& stop : stops) {
        view->setDelayDisapperTime(0.5f);
        view->SetActive(true, false);
        view->SetActive(false, false);
        stop();
        StepFrames(40, 0.02f);
        ASSERT_TRUE(bound->activeSelf()) << "the stopped wait hides nothing";
        view->SetActive(false, false);
        StepFrames(40, 0.02f);
        EXPECT_FALSE(bound->activeSelf());
    }
}

TEST_F(LoadingViewTest, SmoothLoadingStepsByTheWaitAndStopsAtOne) {
    view->SetTaskProgresses({Login}, {1});
    view->SetTaskProg(Login, 0.3f);
    std::vector<float> seen;
    view->SmoothLoading(Login, 2, 0.1f, 0.5f);
    // Frames that do not end on the half seconds, so that a rounding of the clock cannot move a step to its neighbour.
    for (int frame = 0; frame < 100; ++frame) {
        StepFrames(1, 0.03f);
        if (seen.empty() || seen.back() != view->progress())
            seen.push_back(view->progress());
    }
    ASSERT_EQ(seen.size(), 5);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], 0.3f + 0.1f * float(i), 1e-5f);

    // A step past the task's end counts for no other task.
    view->SetTaskProgresses({Login, GameInit}, {0.5f, 0.5f});
    view->SetTaskProg(Login, 0.95f);
    view->SmoothLoading(Login, 2, 0.1f, 0.5f);
    StepFrames(30, 0.02f);
    EXPECT_FLOAT_EQ(view->progress(), 0.5f);

    view->SetTaskProgresses({Login}, {1});
    view->SmoothLoading(Login, 1, 0.1f, 0);
    StepFrames(2);
    EXPECT_FLOAT_EQ(view->progress(), 1) << "no wait means every step at once";

    // A new phase without the task ends its smooth loading, which must not bring the task back into the phase.
    view->SetTaskProg(Login, 0);
    view->SmoothLoading(Login, 2, 0.1f, 0.5f);
    view->SetTaskProgresses({GameInit}, {1});
    const LogCapture log;
    StepFrames(60, 0.02f);
    view->SetTaskProg(Login, 0.5f);
    EXPECT_EQ(log.Count("任务：Login"), 0);
    view->SetTaskProg(GameInit, 0.5f);
    EXPECT_EQ(BarText(), "初始化 50%");
}

TEST_F(LoadingViewTest, TheDungeonPanelShowsTheMaskAndCircleOfItsType) {
    view->SetShowDungeonInfo(true, "Raid");
    EXPECT_TRUE(bound->transform()->Find("DungeonInfoPanel/Mask/Raid")->sceneObject()->activeSelf());
    EXPECT_FALSE(bound->transform()->Find("DungeonInfoPanel/Mask/Common")->sceneObject()->activeSelf());
    const Ref<Image> circle = PartOf<Image>(bound, "DungeonInfoPanel/CircleSlider");
    EXPECT_FLOAT_EQ(circle->fillAmount(), GameLoadingView::DungeonInfoCircleStartVal);
    view->SetProgress(0.512f, Login);
    EXPECT_NEAR(circle->fillAmount(), 0.024f + (0.512f - 0.024f) / 0.976f, 1e-5f);
    view->SetProgress(1, Login);
    EXPECT_FLOAT_EQ(circle->fillAmount(), 1);
}

} // namespace
} // namespace Vesk
