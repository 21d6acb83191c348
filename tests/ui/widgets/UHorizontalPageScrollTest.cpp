#include "ui/widgets/UHorizontalPageScroll.h"

#include "platform/assets/Resources.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Toggle.h"
#include "platform/device/InputScript.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// A pager 300 wide at the canvas's lower left corner, with five bullets and two buttons beside it.
class UHorizontalPageScrollTest : public testing::Test {
protected:
    UHorizontalPageScrollTest() {
        view = AddElement<Image>(root, "Pager", {0, 0, 300, 200})->sceneObject();
        const Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
        scroll->content = AddElement<RectTransform>(view, "Content", {0, 0, 900, 200});
        const Ref<GridLayoutGroup> grid = scroll->content->sceneObject()->AddComponent<GridLayoutGroup>();
        grid->setEnabled(false);
        grid->cellSize = {300, 200};
        for (int i = 0; i < 3; ++i)
            AddElement<Image>(scroll->content->sceneObject(), Format("Page{0}", i), {300.0f * i, 0, 300, 200});

        const Ref<SceneObject> bullets = AddElement<RectTransform>(root, "Bullets", {0, 300, 100, 20})->sceneObject();
        for (int i = 0; i < 5; ++i)
            AddElement<Toggle>(bullets, "Bullet");
        const auto button = [&](const char* name, float x) {
            const Ref<SceneObject> object = AddElement<Image>(root, name, {x, 400, 50, 50})->sceneObject();
            object->AddComponent<Button>();
            return object;
        };

        pager = view->AddComponent<UHorizontalPageScroll>();
        pager->Pagination = bullets;
        pager->PrevButton = button("Prev", 0);
        pager->NextButton = button("Next", 100);
        pager->SetCurrentPage = [this](int current, int count) { currentPages.push_back(current); };
        pager->SetNextPage = [this](int page, Ref<RectTransform> object) {
            filled[object.get()] = page;
            asked.push_back(page);
        };
        StepFrames(1);
    }

    /// A finger across the pager's middle from `fromX` to `toX` in `seconds`, played as a script of timed touches,
    /// and the frames after it until any glide has ended.
    static void Swipe(float fromX, float toX, float seconds, bool release = true) {
        std::string steps = Format(R"({{"time": 0.02, "do": "press", "x": {0}, "y": 100}})", fromX);
        for (int i = 1; i <= 10; ++i)
            steps += Format(R"(, {{"time": {0}, "do": "move", "x": {1}, "y": 100}})", 0.02f + seconds * i / 10,
                            fromX + (toX - fromX) * i / 10);
        if (release)
            steps += Format(R"(, {{"time": {0}, "do": "release"}})", 0.04f + seconds);
        InputScript::Play("[" + steps + "]");
        StepFrames(Mathf::CeilToInt((seconds + 0.1f) * 60) + (release ? 120 : 0));
    }

    /// The pages that the page objects in view were filled with; 0 for one never filled.
    std::vector<int> PagesInView() const {
        std::vector<int> pages;
        const float left = view->transform()->position().x - 150, right = left + 300;
        for (int i = 0; i < 3; ++i) {
            const Ref<RectTransform> page = As<RectTransform>(RectTransform::Ensure(*view).GetChild(0)->GetChild(i));
            const auto corners = page->GetWorldCorners();
            if (corners[2].x > left + 0.5f && corners[0].x < right - 0.5f) {
                const auto found = filled.find(page.get());
                pages.push_back(found == filled.end() ? 0 : found->second);
            }
        }
        std::ranges::sort(pages);
        return pages;
    }
    int Shown() const { return filled.at(pager->GetCurPageTrans().get()); }
    /// The bullets in view that are on.
    std::vector<int> BulletsOn() const {
        std::vector<int> on;
        for (int i = 0; i < 5; ++i)
            if (const Ref<SceneObject> bullet = pager->Pagination->transform()->GetChild(i)->sceneObject();
                bullet->activeSelf() && bullet->GetComponent<Toggle>()->isOn())
                on.push_back(i + 1);
        return on;
    }
    bool IsShown(const Ref<SceneObject>& object) const { return object->activeSelf(); }

    const Ref<SceneObject> root = MakeCanvas();
    Ref<SceneObject> view;
    Ref<UHorizontalPageScroll> pager;
    std::map<RectTransform*, int> filled;
    std::vector<int> asked;
    std::vector<int> currentPages;
};

TEST_F(UHorizontalPageScrollTest, FivePagesGoRoundAndEachIsFilledBeforeItComesIntoView) {
    pager->ResetPage(5, 5);
    EXPECT_EQ(Shown(), 5);
    EXPECT_THAT(BulletsOn(), ElementsAre(5));
    EXPECT_TRUE(IsShown(pager->PrevButton) && IsShown(pager->NextButton));

    Swipe(250, 80, 0.2f, false);
    EXPECT_THAT(PagesInView(), ElementsAre(1, 5)) << "page 1 fills the right-hand object as it comes in";
    InputScript::Play(R"([{"time": 0, "do": "release"}])");
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_THAT(PagesInView(), ElementsAre(1));
    EXPECT_THAT(BulletsOn(), ElementsAre(1));

    Swipe(100, 250, 1.0f);
    EXPECT_EQ(pager->curPage(), 1) << "a slow drag of half a pitch comes back";
    Swipe(50, 250, 0.15f);
    EXPECT_EQ(pager->curPage(), 5);
    EXPECT_EQ(Shown(), 5);
    Swipe(250, 50, 0.15f);
    Swipe(250, 50, 0.15f);
    EXPECT_EQ(pager->curPage(), 2);
    EXPECT_EQ(Shown(), 2);
    EXPECT_THAT(PagesInView(), ElementsAre(2));

    Tap({125, 425});
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 3) << "the next button turns a page";
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(currentPages.back(), 3);
}

// A copy of a pager that had been set up moved its content a second pitch, and the page it was asked to show lay beside
// its view.
// So did a copy of one whose pages had turned, whose page objects stood in another order.
TEST_F(UHorizontalPageScrollTest, ACopyOfAPagerSetUpShowsItsPageInItsView) {
    pager->ResetPage(2, 5);
    for (const int turns : {0, 1, 2}) {
        SCOPED_TRACE(turns);
        for (int i = 0; i < turns; ++i) {
            Tap({125, 425});
            StepFrames(120);
        }
        const int shown = Shown();
        const Ref<SceneObject> copyView = Instantiate(view, root->transform());
        const Ref<UHorizontalPageScroll> copy = copyView->GetComponent<UHorizontalPageScroll>();
        copy->SetNextPage = [this](int page, Ref<RectTransform> object) { filled[object.get()] = page; };
        copy->ResetPage(4, 5);
        StepFrames(2);
        EXPECT_EQ(filled.at(copy->GetCurPageTrans().get()), 4);
        const float left = copyView->transform()->position().x - 150;
        const auto corners = copy->GetCurPageTrans()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, left, 0.5f);
        EXPECT_NEAR(corners[2].x, left + 300, 0.5f);
        EXPECT_EQ(Shown(), shown) << "the pager copied stays as it was";
        DestroyImmediate(copyView);
    }
}

TEST_F(UHorizontalPageScrollTest, APageWidthThatIsNoPositiveNumberIsReportedAndTurnsNoPages) {
    for (const float width : {0.0f, -300.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const LogCapture log;
        const Ref<SceneObject> other = AddElement<Image>(root, "Other", {0, 0, 300, 200})->sceneObject();
        const Ref<ScrollRect> scroll = other->AddComponent<ScrollRect>();
        scroll->content = AddElement<RectTransform>(other, "Content", {0, 0, 900, 200});
        const Ref<GridLayoutGroup> grid = scroll->content->sceneObject()->AddComponent<GridLayoutGroup>();
        grid->setEnabled(false);
        grid->cellSize = {width, 200};
        for (int i = 0; i < 3; ++i)
            AddElement<Image>(scroll->content->sceneObject(), "Page", {300.0f * i, 0, 300, 200});
        view->SetActive(false);
        const Ref<UHorizontalPageScroll> broken = other->AddComponent<UHorizontalPageScroll>();
        std::vector<int> turns;
        broken->SetCurrentPage = [&](int current, int count) { turns.push_back(current); };
        broken->ResetPage(1, 5);
        Swipe(250, 80, 0.2f);
        EXPECT_EQ(log.Count("page width plus spacing must be a positive number"), 1) << width;
        EXPECT_EQ(broken->curPage(), 1) << width;
        EXPECT_THAT(turns, ElementsAre()) << width;
        DestroyImmediate(other);
        view->SetActive(true);
    }
}

TEST_F(UHorizontalPageScrollTest, PagesTurnedFarOutStillComeToRest) {
    // Each page turned moves the content a pitch further out, so after some hundred thousand turns its position is a
    // float too coarse for the glide's last steps, which then moved it nowhere and never ended. Here it starts there.
    for (const float start : {0.0f, -3.4e7f, -1.1e8f}) {
        const Ref<SceneObject> other = AddElement<Image>(root, "Far", {0, 0, 300, 200})->sceneObject();
        const Ref<ScrollRect> scroll = other->AddComponent<ScrollRect>();
        scroll->content = AddElement<RectTransform>(other, "Content", {0, 0, 900, 200});
        scroll->content->setLocalPosition({start, 0, 0});
        const Ref<GridLayoutGroup> grid = scroll->content->sceneObject()->AddComponent<GridLayoutGroup>();
        grid->setEnabled(false);
        grid->cellSize = {300, 200};
        for (int i = 0; i < 3; ++i)
            AddElement<Image>(scroll->content->sceneObject(), "Page", {300.0f * static_cast<float>(i), 0, 300, 200});
        view->SetActive(false);
        const Ref<UHorizontalPageScroll> far = other->AddComponent<UHorizontalPageScroll>();
        far->ResetPage(1, 5);
        std::vector<int> pages;
        for (int turn = 0; turn < 6; ++turn) {
            far->NextScreen();
            StepFrames(120);
            pages.push_back(far->curPage());
        }
        EXPECT_THAT(pages, ElementsAre(2, 3, 4, 5, 1, 2)) << start;
        DestroyImmediate(other);
        view->SetActive(true);
    }
}

TEST_F(UHorizontalPageScrollTest, TheLastPageOfTheLargestCountGoesRoundToTheFirst) {
    constexpr int most = std::numeric_limits<int>::max();
    pager->ResetPage(most, most);
    pager->NextScreen();
    EXPECT_EQ(asked.back(), 1);
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 1);
    pager->PreviousScreen();
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), most);
}

TEST_F(UHorizontalPageScrollTest, APagerHiddenInMidDragComesToRestWhenShownAgain) {
    pager->ResetPage(1, 5);
    Swipe(250, 80, 0.2f, false);
    pager->setEnabled(false);
    InputScript::Play(R"([{"time": 0, "do": "release"}])");
    StepFrames(10);
    pager->setEnabled(true);
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 2);
    EXPECT_THAT(PagesInView(), ElementsAre(2));
    pager->NextScreen();
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 3) << "the buttons' turns work again";
}

TEST_F(UHorizontalPageScrollTest, AScriptMayCloseThePagerWhileADragBringsAPageIntoView) {
    pager->ResetPage(1, 5);
    // Two pages on, the content rests far enough from where a destroyed one would seem to be.
    Swipe(250, 20, 0.2f);
    Swipe(250, 20, 0.2f);
    ASSERT_EQ(pager->curPage(), 3);
    LogCapture log;
    pager->SetNextPage = [&](int page, Ref<RectTransform> object) { DestroyImmediate(view); };
    Swipe(250, 20, 0.2f);
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

TEST_F(UHorizontalPageScrollTest, TwoPagesEndAtTheirEdgesOrGoRoundWithBothNeighboursFilled) {
    pager->InitProperties(false, 0);
    pager->ResetPage(1, 2);
    EXPECT_THAT(BulletsOn(), ElementsAre(1));
    EXPECT_FALSE(IsShown(pager->PrevButton));
    EXPECT_TRUE(IsShown(pager->NextButton));
    const Vector3 rest = pager->GetCurPageTrans()->position();
    Swipe(50, 250, 0.15f, false);
    EXPECT_EQ(pager->GetCurPageTrans()->position(), rest) << "page 1 is held at rest against a drag to the right";
    InputScript::Play(R"([{"time": 0, "do": "release"}])");
    StepFrames(60);
    EXPECT_EQ(pager->curPage(), 1);

    Swipe(250, 50, 0.15f);
    EXPECT_EQ(pager->curPage(), 2);
    EXPECT_TRUE(IsShown(pager->PrevButton));
    EXPECT_FALSE(IsShown(pager->NextButton));
    EXPECT_THAT(BulletsOn(), ElementsAre(2));
    pager->NextScreen();
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 2) << "there is no page after the last";

    // Round a circle of two, page 2 lies on both sides of page 1, and a drag that turns back past the rest
    // position brings the other side into view.
    pager->InitProperties(true, 0);
    pager->ResetPage(1, 2);
    Swipe(100, 200, 0.3f, false);
    EXPECT_THAT(PagesInView(), ElementsAre(1, 2));
    std::string back = R"([{"time": 0.02, "do": "move", "x": 60, "y": 100}])";
    InputScript::Play(back);
    StepFrames(5);
    EXPECT_THAT(PagesInView(), ElementsAre(1, 2)) << "the right-hand object holds page 2 as well";
    InputScript::Play(R"([{"time": 0, "do": "release"}])");
    StepFrames(120);
    EXPECT_EQ(pager->curPage(), 1);
    EXPECT_THAT(PagesInView(), ElementsAre(1));
}

TEST_F(UHorizontalPageScrollTest, OnePageStaysStillAndAutomaticPagingGoesBackAndForth) {
    pager->InitProperties(true, 20);
    pager->ResetPage(1, 1);
    EXPECT_FALSE(view->GetComponent<ScrollRect>()->horizontal);
    EXPECT_FALSE(IsShown(pager->PrevButton) || IsShown(pager->NextButton));
    EXPECT_TRUE(IsShown(pager->Pagination->transform()->GetChild(0)->sceneObject()));
    EXPECT_FALSE(IsShown(pager->Pagination->transform()->GetChild(1)->sceneObject()));
    const Vector3 rest = pager->GetCurPageTrans()->position();
    Swipe(250, 50, 0.15f);
    StepFrames(60);
    EXPECT_EQ(pager->GetCurPageTrans()->position(), rest);
    EXPECT_EQ(pager->curPage(), 1);
    // A turn that a script asks for goes round to the one page, and the pager does not take up paging by itself.
    currentPages.clear();
    pager->NextScreen();
    StepFrames(200);
    EXPECT_THAT(currentPages, ElementsAre(1));
    EXPECT_EQ(pager->GetCurPageTrans()->position(), rest);

    pager->InitProperties(false, 20);
    pager->ResetPage(1, 3);
    EXPECT_TRUE(IsShown(pager->Pagination));
    EXPECT_FALSE(IsShown(pager->Pagination->transform()->GetChild(3)->sceneObject()));
    currentPages.clear();
    StepFrames(400);
    EXPECT_THAT(std::vector(currentPages.begin(), currentPages.begin() + 5), ElementsAre(2, 3, 2, 1, 2));
    EXPECT_FALSE(IsShown(pager->PrevButton) || IsShown(pager->NextButton)) << "automatic paging hides the buttons";
}

// A layout's automatic paging every 0 frames, or fewer, turned a page as soon as each turn had ended, round and
// round for good; set by a script, such a count turns automatic paging off.
TEST(UHorizontalPageScrollLayoutTest, ALayoutsAutomaticPagingOfNoFramesIsRefusedAndTurnsNoPage) {
    const std::vector<std::pair<std::string, int>> layouts = {{"PagerAt0", 0}, {"PagerBelow0", -1}};
    Sources sources;
    for (const auto& [name, frames] : layouts)
        sources.emplace_back(
            Format("builtin.ab/{0}.template", name),
            Format(R"({{"active": false, "components": [{{"$type": "RectTransform"}}, {{"$type": "ScrollRect"}},
                {{"$type": "UHorizontalPageScroll", "IsSelfPage": true, "selfPageTime": {0}}}]}})",
                   frames));
    Pack(sources);
    for (const auto& [name, frames] : layouts) {
        SCOPED_TRACE(frames);
        const Ref<SceneObject> root = MakeCanvas();
        const Ref<SceneObject> view = Instantiate(Resources::Load<SceneObject>(name));
        RectTransform::Ensure(*view).SetParent(root->transform(), false);
        const Ref<ScrollRect> scroll = view->GetComponent<ScrollRect>();
        scroll->content = AddElement<RectTransform>(view, "Content", {0, 0, 900, 200});
        for (int i = 0; i < 3; ++i)
            AddElement<Image>(scroll->content->sceneObject(), Format("Page{0}", i), {300.0f * i, 0, 300, 200});
        const Testing::LogCapture log;
        view->SetActive(true);
        const Ref<UHorizontalPageScroll> pager = view->GetComponent<UHorizontalPageScroll>();
        std::vector<int> currentPages;
        pager->SetCurrentPage = [&](int current, int) { currentPages.push_back(current); };
        pager->ResetPage(1, 5);
        StepFrames(300);
        EXPECT_THAT(currentPages, ElementsAre(1));
        EXPECT_EQ(log.Count(Format("UHorizontalPageScroll: automatic paging every {0} frames", frames)), 1);
    }
}

// A page object whose filling raised was once taken for filled, and a page that came back to it stayed blank.
TEST_F(UHorizontalPageScrollTest, APageWhoseFillingRaisedIsAskedForAgainWhenItComesBack) {
    pager->ResetPage(1, 5);
    asked.clear();
    const LogCapture log;
    int failures = 1;
    pager->SetNextPage = [&](int page, Ref<RectTransform> object) {
        asked.push_back(page);
        if (failures-- > 0)
            throw Error("the page's data has not come yet");
        filled[object.get()] = page;
    };
    Swipe(100, 250, 1.0f);
    EXPECT_EQ(pager->curPage(), 1);
    Swipe(50, 250, 0.15f);
    EXPECT_EQ(pager->curPage(), 5);
    EXPECT_THAT(asked, ElementsAre(5, 5));
    EXPECT_EQ(Shown(), 5);
    EXPECT_EQ(log.Count("the page's data has not come yet"), 1);
}

TEST_F(UHorizontalPageScrollTest, TheCacheKeepsTwoPagesAndMorePagesThanBulletsHideThem) {
    pager->ResetPage(3, 7);
    EXPECT_FALSE(IsShown(pager->Pagination));
    asked.clear();
    pager->NextScreen();
    StepFrames(120);
    pager->NextScreen();
    StepFrames(120);
    for (int i = 0; i < 2; ++i) {
        pager->PreviousScreen();
        StepFrames(120);
    }
    pager->NextScreen();
    StepFrames(120);
    // Going to 5 pushes 3 out; back at 4, the page 4 that is still cached and held on the left is not asked for
    // again, but 3 is, and pushes 5 out, the newest page that is not the current one. The way back to 4 finds it
    // cached and held on the right.
    EXPECT_THAT(asked, ElementsAre(4, 5, 3));
    EXPECT_EQ(Shown(), 4);

    const LogCapture log;
    EXPECT_EQ(pager->FindClosestFrom(1000, 0), 0);
    EXPECT_EQ(log.Count("步伐太大"), 1);
}

TEST_F(UHorizontalPageScrollTest, PagesTurnAtAnyTimeScaleAScriptSets) {
    // A screen that pauses the game sets the time scale to 0, and its pager must still turn.
    pager->ResetPage(1, 5);
    std::vector<int> pages;
    for (const float scale : {0.0f, 100.0f, 1.0f}) {
        Time::setTimeScale(scale);
        pager->NextScreen();
        StepFrames(120);
        pages.push_back(pager->curPage());
        Tap({25, 425});
        StepFrames(120);
        pages.push_back(pager->curPage());
    }
    Time::setTimeScale(1);
    EXPECT_THAT(pages, ElementsAre(2, 1, 2, 1, 2, 1));
}

} // namespace
} // namespace Vesk

namespace Vesk {
namespace {

// Scripts fill a screen before they show it: a pager reset under a hidden parent, before it first woke, asked for no
// page and showed its empty page objects once shown. One that a script reset before it gave the scroll view its
// content was never set up at all, though the content had come by its wake; set up at its wake, it still showed no
// page until the script reset it once more. One already awake without its content never looked for it again.
TEST(UHorizontalPageScrollHiddenTest, APagerResetUnderAHiddenScreenShowsItsPageOnceShown) {
    struct Case {
        bool isContentLate, isResetAgain, isHidden;
    };
    for (const Case& c : {Case{false, false, true}, {true, true, true}, {true, false, true}, {true, true, false}}) {
        const auto [isContentLate, isResetAgain, isHidden] = c;
        SCOPED_TRACE(Format("content late {0}, reset again {1}, hidden {2}", isContentLate, isResetAgain, isHidden));
        const LogCapture log;
        const Ref<SceneObject> screen =
            AddElement<RectTransform>(MakeCanvas(), "Screen", {0, 0, 300, 200})->sceneObject();
        screen->SetActive(!isHidden);
        const Ref<SceneObject> view = AddElement<Image>(screen, "Pager", {0, 0, 300, 200})->sceneObject();
        const Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
        const Ref<RectTransform> content = AddElement<RectTransform>(view, "Content", {0, 0, 900, 200});
        const Ref<GridLayoutGroup> grid = content->sceneObject()->AddComponent<GridLayoutGroup>();
        grid->setEnabled(false);
        grid->cellSize = {300, 200};
        for (int i = 0; i < 3; ++i)
            AddElement<Image>(content->sceneObject(), Format("Page{0}", i), {300.0f * i, 0, 300, 200});
        const Ref<UHorizontalPageScroll> pager = view->AddComponent<UHorizontalPageScroll>();
        std::map<RectTransform*, int> filled;
        pager->SetNextPage = [&](int page, Ref<RectTransform> object) { filled[object.get()] = page; };

        if (!isContentLate)
            scroll->content = content;
        pager->ResetPage(3, 5);
        scroll->content = content;
        screen->SetActive(true);
        if (isResetAgain)
            pager->ResetPage(3, 5);
        StepFrames(2);
        EXPECT_EQ(pager->curPage(), 3);
        EXPECT_EQ(pager->pageNum(), 5);
        ASSERT_TRUE(filled.contains(pager->GetCurPageTrans().get()));
        EXPECT_EQ(filled.at(pager->GetCurPageTrans().get()), 3);
        // The page object filled is the one in view.
        const auto corners = pager->GetCurPageTrans()->GetWorldCorners();
        const float left = view->transform()->position().x - 150;
        EXPECT_NEAR(corners[0].x, left, 0.5f);
        EXPECT_NEAR(corners[2].x, left + 300, 0.5f);
    }
}

} // namespace
} // namespace Vesk
