/*
 * Drags and positions content inside a scroll view and checks where it ends up, what is reported
 * to listeners and what is visible. Input goes in through InputFeed, one event per frame, and the
 * content's anchored position is read back as the distance scrolled. That distance runs from 0 to
 * the content's size less the viewport's, while the normalized vertical position runs the other
 * way, from 1 at the top to 0 at the bottom. The last two tests build scenes of their own: a row
 * with a separate viewport, and a masked column judged by its pixels.
 */
#include "platform/canvas/ScrollRect.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "support/CanvasFixture.h"
#include "support/Pictures.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

/// A view 200 by 300 over a column 200 by 1000 whose top starts at the view's top.
class ScrollRectTest : public testing::Test {
protected:
    ScrollRectTest() {
        const Ref<SceneObject> view = AddElement<Image>(MakeCanvas(), "View", {0, 0, 200, 300})->sceneObject();
        scroll = view->AddComponent<ScrollRect>();
        content = AddElement<Image>(view, "Content", {0, 0, 200, 1000})->rectTransform();
        // The content takes no raycasts, so a press lands on the image of the view, which carries
        // the ScrollRect.
        content->GetComponent<Image>()->raycastTarget = false;
        content->setAnchorMin({0, 1});
        content->setAnchorMax({0, 1});
        content->setPivot({0, 1});
        // Set after the anchors and the pivot, because the anchored position is the offset between
        // them. With both at the top left, zero puts the content's top on the view's top.
        content->setAnchoredPosition({});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged += [this](Vector2 position) { reported.push_back(position.y); };
    }

    /// Drags from the middle of the view by `distance` pixels upwards in `frames` frames, and lets go unless asked.
    void Drag(float distance, int frames, bool release = true) {
        InputFeed::Press(0, {100, 150});
        StepFrames(1);
        for (int i = 1; i <= frames; ++i) {
            // The sideways offset is there in full from the first move, while the height grows
            // evenly. Drag(100, 20) thus moves 50 across at once and 5 up in each frame.
            InputFeed::Move(0, {100 + distance * 0.5f, 150 + distance * static_cast<float>(i) / frames});
            StepFrames(1);
        }
        // With `release` false finger 0 stays down, and the caller has to release it before the
        // next drag.
        if (release) {
            InputFeed::Release(0);
            StepFrames(1);
        }
    }
    // The distance scrolled: 0 at the top, 1000 - 300 = 700 at the bottom, negative when the
    // content is pulled below the view's top.
    float Y() const { return content->anchoredPosition().y; }

    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    std::vector<float> reported;
};

TEST_F(ScrollRectTest, AFingerMovesTheContentOnItsAxesAndInertiaCoastsToAStop) {
    scroll->inertia = false;
    Drag(100, 20);
    EXPECT_FLOAT_EQ(Y(), 100 - 5) << "the first move only starts the drag";
    EXPECT_EQ(content->anchoredPosition().x, 0) << "a vertical list never moves across";
    StepFrames(10);
    EXPECT_FLOAT_EQ(Y(), 95) << "without inertia it stops where it is let go";
    ASSERT_FALSE(reported.empty());
    // Of the 700 that can be scrolled 95 are gone, so the position is 1 - 95 / 700, about 0.864.
    EXPECT_NEAR(reported.back(), 1 - 95.0f / 700, 1e-4f);

    scroll->inertia = true;
    // Three of the four moves of 25 count, so the finger itself adds 75; what follows the release
    // comes from inertia.
    Drag(100, 4);
    const float released = Y();
    StepFrames(30);
    const float coasting = Y();
    EXPECT_GT(coasting, released + 50);
    StepFrames(600);
    EXPECT_EQ(scroll->velocity(), Vector2());
    EXPECT_GT(Y(), coasting);
    EXPECT_LE(Y(), 700.01f) << "and springs back inside";
}

TEST_F(ScrollRectTest, EachMovementTypeHoldsTheEdgeInItsOwnWay) {
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The finger is still down when the position is read, so the edge has to hold during the drag
    // and not just after it.
    Drag(-200, 10, false);
    EXPECT_EQ(Y(), 0) << "clamped content does not pass its top";
    InputFeed::Release(0);
    StepFrames(1);

    scroll->movementType = ScrollRect::MovementType::Elastic;
    Drag(-200, 10, false);
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -190) << "pulling past the edge meets resistance";
    InputFeed::Release(0);
    // These frames also bring the content back to the top, from where the next drag starts.
    StepFrames(120);
    EXPECT_NEAR(Y(), 0, 0.01f) << "and springs back";

    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    Drag(-200, 10);
    StepFrames(60);
    // The first of ten moves of -20 only starts the drag, which leaves -180, and 60 frames later
    // nothing has pulled the content back.
    EXPECT_FLOAT_EQ(Y(), -200 + 20);
}

TEST_F(ScrollRectTest, TheNormalizedPositionRunsFromTheBottomToTheTop) {
    StepFrames(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), 700);
    scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(Y(), 350);
    // Each of the two calls reports once and at once, as no frame passes in between; the frame
    // before them and the reads report nothing.
    EXPECT_THAT(reported, testing::ElementsAre(0, 0.5f));

    // The content is now shorter than the view and stands at 350, so it has to travel back to 0,
    // where its top meets the view's.
    content->setSizeDelta({200, 100});
    StepFrames(120);
    EXPECT_NEAR(Y(), 0, 0.01f) << "a short content rests at its pivot's edge";
}

TEST(ScrollRectRowTest, ARowInASeparateViewportStopsAtItsRightEnd) {
    const Ref<SceneObject> view = AddElement<Image>(MakeCanvas(), "View", {0, 0, 400, 100})->sceneObject();
    const Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
    // The viewport is narrower than the view: 900 - 300 leaves 600 to scroll, where the view's own
    // 400 would leave 500.
    const Ref<RectTransform> viewport = AddElement<RectTransform>(view, "Viewport", {50, 0, 300, 100});
    const Ref<RectTransform> content = AddElement<RectTransform>(viewport->sceneObject(), "Content", {0, 0, 900, 100});
    scroll->viewport = viewport;
    scroll->content = content;
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    StepFrames(1);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
    const Vector2 start = content->anchoredPosition();

    // 380 is on the view but to the right of the viewport, which ends at 350; a drag that begins
    // there scrolls too.
    InputFeed::Press(0, {380, 50});
    StepFrames(1);
    // After the move that starts the drag come 24 of 40, 960 in all, well beyond the 600 there is,
    // so the clamp decides where the row stops.
    for (float x = 360; x >= -600; x -= 40) {
        InputFeed::Move(0, {x, 60});
        StepFrames(1);
    }
    InputFeed::Release(0);
    StepFrames(1);
    EXPECT_EQ(content->anchoredPosition(), start - Vector2(600, 0)) << "the content's right edge meets the viewport's";
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 1);
}

TEST(ScrollRectPictureTest, AScrolledColumnShowsOnlyWithinItsViewport) {
    Screen::SetSize(320, 180);
    MakeCamera("Camera", Color::black());
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Image> view = AddElement<Image>(root, "View", {20, 20, 100, 120});
    // The view's image gives the mask its shape but is not drawn, so the black background shows
    // wherever no row does.
    view->sceneObject()->AddComponent<Mask>()->showMaskGraphic = false;
    const Ref<ScrollRect> scroll = view->sceneObject()->AddComponent<ScrollRect>();
    const Ref<VerticalLayoutGroup> column = AddElement<VerticalLayoutGroup>(view->sceneObject(), "Column");
    column->childForceExpandHeight = false;
    const Ref<RectTransform> content = column->rectTransform();
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    content->setAnchoredPosition({});
    content->setSizeDelta({100, 240});
    const std::array colours{Color::red(), Color::green(), Color::blue()};
    for (int i = 0; i < 6; ++i) {
        const Ref<Image> row = AddElement<Image>(column->sceneObject(), "Row");
        row->setColor(colours[i % 3]);
        row->sceneObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
    }
    scroll->content = content;
    // The column needs a frame to lay out its rows.
    StepFrames();
    scroll->setVerticalNormalizedPosition(0.5f);

    StepFrames();
    if (const char* folder = std::getenv("VESK_PICTURES"))
        Graphics::SaveScreenshot(std::string(folder) + "/scrolled_column.png");
    const Ref<Texture2D> picture = Graphics::Capture();
    // Turns pixels, counted from the lower left, into fractions of the 320 by 180 screen.
    const auto at = [](float x, float y) { return Vector2(x / 320, y / 180); };
    // Half of the 120 hidden units are scrolled past: the second row's lower half shows at the top of the view.
    EXPECT_TRUE(Shows(picture, at(70, 130), Color::green()));
    EXPECT_TRUE(Shows(picture, at(70, 100), Color::blue()));
    EXPECT_TRUE(Shows(picture, at(70, 60), Color::red()));
    EXPECT_TRUE(Shows(picture, at(70, 30), Color::green()));
    // The view spans heights 20 to 140. Scrolled by 60, the second row spans 120 to 160 and the
    // fifth 0 to 40, so without the mask both of these points would be green.
    EXPECT_TRUE(Shows(picture, at(70, 150), Color::black())) << "rows above the view are clipped";
    EXPECT_TRUE(Shows(picture, at(70, 10), Color::black())) << "and so are those below it";
}

} // namespace
} // namespace Vesk
