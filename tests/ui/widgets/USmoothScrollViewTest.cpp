#include "ui/widgets/USmoothScrollView.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/object/Format.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

class USmoothScrollViewTest : public testing::Test {
protected:
    USmoothScrollViewTest() {
        const Ref<SceneObject> view = AddElement<Image>(MakeCanvas(), "View", {0, 0, 200, 300})->sceneObject();
        list = view->AddComponent<USmoothScrollView>();
        const Ref<RectTransform> content = AddElement<Image>(view, "Content", {0, 0, 200, 1000})->rectTransform();
        content->GetComponent<Image>()->raycastTarget = false;
        for (int i = 0; i < 20; ++i)
            AddElement<LayoutElement>(content->sceneObject(), "Item")->preferredHeight = 50;
        list->SetContent(content);
    }

    /// Drags from the middle of the view by `distance` pixels in `frames` frames.
    void Drag(float distance, int frames) {
        InputFeed::Press(0, {100, 100});
        StepFrames(1);
        for (int i = 1; i <= frames; ++i) {
            InputFeed::Move(0, {100, 100 + distance * static_cast<float>(i) / static_cast<float>(frames)});
            StepFrames(1);
        }
        InputFeed::Release(0);
        StepFrames(1);
    }
    float Offset() const { return list->content->localPosition().y - list->contentInitPos; }

    Ref<USmoothScrollView> list;
};

TEST_F(USmoothScrollViewTest, AFlickGlidesToAnItemBoundaryAndASlowDropStays) {
    Drag(120, 4);
    StepFrames(240);
    EXPECT_TRUE(list->mFinished);
    EXPECT_GT(Offset(), 120);
    EXPECT_LE(Offset(), 700) << "never past the end";
    EXPECT_EQ(std::fmod(Offset(), 50.0f), 0);
    EXPECT_EQ(list->GetIndex(), static_cast<int>(Offset() / 50) + 1);

    list->SetIndex(1);
    Drag(-30, 60);
    const float dropped = Offset();
    StepFrames(60);
    EXPECT_LT(dropped, 0);
    EXPECT_EQ(Offset(), dropped) << "a slow drop stays where it was let go, even before the start";

    list->SetIndex(3);
    Drag(-200, 3);
    StepFrames(240);
    EXPECT_EQ(Offset(), 0) << "a flick back stops at the start";
}

TEST_F(USmoothScrollViewTest, AListWhoseFirstCellGivesNoSizeKeepsTheItemSizeItWasGiven) {
    const Ref<RectTransform> content = list->content;
    // Cells without a layout element, or with one that asks no preferred height; 0 cells is a list set up before
    // they are made.
    const auto fill = [&](int count, bool withElement) {
        while (content->childCount() > 0)
            DestroyImmediate(content->GetChild(0)->sceneObject());
        for (int i = 0; i < count; ++i)
            if (const Ref<Image> cell = AddElement<Image>(content->sceneObject(), "Row"); withElement)
                cell->sceneObject()->AddComponent<LayoutElement>()->minHeight = 60;
    };
    for (const auto& [count, withElement] : {std::pair{0, false}, {14, false}, {14, true}}) {
        fill(count, withElement);
        list->itemSize = 70;
        list->SetContent(content);
        EXPECT_EQ(list->itemSize, 70) << count << " cells, with an element: " << withElement;
    }

    Drag(120, 4);
    StepFrames(240);
    EXPECT_TRUE(list->mFinished);
    EXPECT_GT(Offset(), 0);
    EXPECT_EQ(std::fmod(Offset(), 70.0f), 0) << "the glide rests on a row";
    EXPECT_EQ(list->GetIndex(), static_cast<int>(Offset() / 70) + 1);
}

// A glide whose item boundary lies within its first, steady stretch stops there as it arrives: timed by the slowing
// stretch instead, it ended early and the list leapt the rest of the way.
TEST_F(USmoothScrollViewTest, AGlideThatEndsInItsSteadyStretchArrivesWithoutALeap) {
    list->content->setSizeDelta({200, 20000});
    list->itemSize = 1000;
    Drag(60, 2);
    float largestStep = 0;
    for (int frame = 0; frame < 60 && !list->mFinished; ++frame) {
        const float before = Offset();
        StepFrames(1);
        largestStep = std::max(largestStep, Offset() - before);
    }
    EXPECT_TRUE(list->mFinished);
    EXPECT_EQ(Offset(), 1000);
    EXPECT_LT(largestStep, 101) << "the steady stretch covers 100 pixels a frame at 60 frames a second";
}

TEST_F(USmoothScrollViewTest, ADragTakesTheListFromItsGlideAndAHiddenDragLetsGo) {
    // Caught in mid-glide and dropped slowly, the list stays where it was let go.
    Drag(60, 10);
    StepFrames(2);
    ASSERT_FALSE(list->mFinished);
    InputFeed::Press(0, {100, 100});
    StepFrames(1);
    InputFeed::Move(0, {100, 80});
    StepFrames(60);
    const float dropped = Offset();
    InputFeed::Release(0);
    StepFrames(240);
    EXPECT_EQ(Offset(), dropped);

    // Hidden in mid-drag, the list hears no release, and is not held once shown again.
    InputFeed::Press(0, {100, 100});
    StepFrames(1);
    InputFeed::Move(0, {100, 160});
    StepFrames(1);
    ASSERT_TRUE(list->pressed);
    list->sceneObject()->SetActive(false);
    InputFeed::Release(0);
    StepFrames(2);
    list->sceneObject()->SetActive(true);
    EXPECT_FALSE(list->pressed);
}

TEST_F(USmoothScrollViewTest, TheFirstFingerDragsTheListAndASecondOneMovesNothing) {
    const auto slide = [](int finger, float fromY, float toY) {
        for (int i = 1; i <= 5; ++i) {
            InputFeed::Move(finger, {100, fromY + (toY - fromY) * static_cast<float>(i) / 5});
            StepFrames(1);
        }
    };
    InputFeed::Press(0, {100, 100});
    StepFrames(1);
    slide(0, 100, 150);
    const float held = Offset();
    InputFeed::Press(1, {150, 100});
    StepFrames(1);
    slide(1, 100, 200);
    EXPECT_EQ(Offset(), held) << "the second finger moves nothing";
    slide(0, 150, 160);
    EXPECT_EQ(Offset(), held + 10);

    // Once the first finger lifts, the list glides, and the second finger, still down, neither holds nor drags it.
    InputFeed::Release(0);
    StepFrames(1);
    slide(1, 200, 210);
    InputFeed::Release(1);
    StepFrames(240);
    EXPECT_TRUE(list->mFinished);
    EXPECT_FALSE(list->pressed);
    EXPECT_EQ(std::fmod(Offset(), 50.0f), 0);
}

TEST_F(USmoothScrollViewTest, AListThatShrinksInMidGlideStopsWithinItsNewEnd) {
    // The glide once came to rest where it was headed before the list shrank, past its new end.
    for (const float height : {400.0f, 100.0f, 0.0f}) {
        list->content->setSizeDelta({200, 1000});
        list->SetIndex(1);
        Drag(60, 10);
        StepFrames(3);
        ASSERT_FALSE(list->mFinished);
        list->content->setSizeDelta({200, height});
        StepFrames(240);
        EXPECT_TRUE(list->mFinished) << height;
        EXPECT_EQ(Offset(), std::max(height - 300, 0.0f)) << height;
    }
}

// A list given the content of another tab in mid-glide moved that content on to where the old one was headed.
TEST_F(USmoothScrollViewTest, ANewContentStaysWhereItWasGivenThoughTheOldOneGlided) {
    Drag(120, 4);
    StepFrames(3);
    ASSERT_FALSE(list->mFinished);
    const Ref<RectTransform> other =
        AddElement<Image>(list->sceneObject(), "Other", {0, 0, 200, 1000})->rectTransform();
    AddElement<LayoutElement>(other->sceneObject(), "Item")->preferredHeight = 50;
    list->SetContent(other);
    const Vector3 given = other->localPosition();
    StepFrames(240);
    EXPECT_EQ(other->localPosition(), given);
    EXPECT_EQ(list->GetIndex(), 1);
}

TEST_F(USmoothScrollViewTest, AShortListAndAStillReleaseGlideNowhere) {
    list->content->setSizeDelta({200, 100});
    Drag(150, 3);
    StepFrames(240);
    EXPECT_EQ(Offset(), 0) << "a list shorter than its view keeps its start";
    Drag(0, 0);
    StepFrames(10);
    EXPECT_FALSE(std::isnan(Offset()));
}

TEST_F(USmoothScrollViewTest, AnIndexAsFarAsAnIntGoesComesBack) {
    constexpr int least = std::numeric_limits<int>::min(), most = std::numeric_limits<int>::max();
    // Positions are floats, which hold the extremes to within an item.
    for (const int index : {least, -1, 0, 1, 7, most}) {
        list->SetIndex(index);
        EXPECT_NEAR(list->GetIndex(), index, std::abs(index) > 1000 ? 1 : 0) << index;
    }
    for (const auto& [y, index] : {std::pair{-1e30f, least}, {1e30f, most}}) {
        list->content->setLocalPosition({0, y, 0});
        EXPECT_EQ(list->GetIndex(), index);
    }
}

TEST_F(USmoothScrollViewTest, EveryIndexOfALongListComesBackWhateverTheItemSizeOrStart) {
    struct Case {
        float itemSize, start;
    };
    // Each of these once came back as the index before it somewhere in the first hundred thousand.
    const Case cases[] = {{87.3f, 0}, {120.7f, 13.7f}, {33.33f, 400}, {64.5f, -250.25f}, {0.1f, 400}, {100, 13.7f}};
    for (const Case& c : cases) {
        list->content->setLocalPosition({0, c.start, 0});
        list->SetContent(list->content);
        list->itemSize = c.itemSize;
        int wrong = 0, first = 0;
        for (int index = 1; index <= 100'000; ++index) {
            list->SetIndex(index);
            if (list->GetIndex() != index && !std::exchange(wrong, wrong + 1))
                first = index;
        }
        EXPECT_EQ(wrong, 0) << c.itemSize << " from " << c.start << ", first at " << first;
        // A position a pixel short of an item's start is still on the item before it.
        list->SetIndex(40);
        list->content->setLocalPosition(list->content->localPosition() - Vector3(0, std::min(1.0f, c.itemSize / 2), 0));
        EXPECT_EQ(list->GetIndex(), 39) << c.itemSize;
    }
}

TEST_F(USmoothScrollViewTest, AnItemSizeThatIsNoNumberLeavesTheListWhereItCanBeSeen) {
    constexpr float endless = std::numeric_limits<float>::infinity();
    for (const float size : {endless, -endless, std::numeric_limits<float>::quiet_NaN()}) {
        list->itemSize = size;
        list->SetIndex(1);
        EXPECT_EQ(Offset(), 0) << size;
        EXPECT_EQ(list->GetIndex(), 1) << size;
        Drag(120, 4);
        StepFrames(240);
        EXPECT_TRUE(list->mFinished) << size;
        EXPECT_TRUE(std::isfinite(Offset())) << size;
        EXPECT_LE(Offset(), 700) << size;
    }
}

TEST_F(USmoothScrollViewTest, ACurveConstantOfZeroOrBelowIsRefusedAndTheFlickEndsWhereItWasLetGo) {
    const std::vector<std::pair<const char*, float USmoothScrollView::*>> constants = {
        {"distRate", &USmoothScrollView::distRate},
        {"initTimeRate", &USmoothScrollView::initTimeRate},
        {"timeRate", &USmoothScrollView::timeRate},
        {"accTime", &USmoothScrollView::accTime},
        {"a", &USmoothScrollView::a},
        {"c", &USmoothScrollView::c},
    };
    for (const auto& [name, constant] : constants)
        for (const float value : {0.0f, -1.0f}) {
            SCOPED_TRACE(Format("{0} = {1}", name, value));
            const float kept = (*list).*constant;
            (*list).*constant = value;
            list->SetIndex(1);
            const LogCapture log;
            Drag(120, 4);
            const float dropped = Offset();
            StepFrames(240);
            // Taken as they came, such constants left the glide running for good, or put the list at no number.
            EXPECT_TRUE(list->mFinished);
            EXPECT_EQ(Offset(), dropped);
            EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr(Format("glide's {0} ", name))));
            (*list).*constant = kept;
        }
    // A curve of base 1 has no logarithm.
    list->c = 1;
    const LogCapture log;
    Drag(120, 4);
    StepFrames(240);
    EXPECT_TRUE(list->mFinished);
    EXPECT_TRUE(std::isfinite(Offset()));
    EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr("glide's c must be above 1")));
}

} // namespace
} // namespace Vesk
