/*
 * Checks which widget gets a tap when the area that takes it is not a plain rectangle: a mask with
 * a hole, a button shaped by a polygon and an image that lets clicks pass. The widget tests stack
 * named buttons, tap points on the canvas and compare the names in the order clicked, so a tap
 * that falls through shows up as a click on the button behind. The last test calls the polygon
 * rule directly, edges and crossings included.
 */
#include "platform/canvas/Button.h"
#include "support/CanvasFixture.h"
#include "ui/widgets/HoleMask.h"
#include "ui/widgets/UnRegularBtn.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

class HitAreaTest : public testing::Test {
protected:
    // Adds an image with a button over the given area and records its name in `clicks` on each
    // click. Buttons added later lie in front of earlier ones under the same parent.
    Ref<Button> Clickable(const Ref<SceneObject>& parent, const std::string& name, Rect area) {
        const Ref<Button> button = AddElement<Image>(parent, name, area)->sceneObject()->AddComponent<Button>();
        button->onClick += [this, name] { clicks.push_back(name); };
        return button;
    }

    const Ref<SceneObject> root = MakeCanvas();
    std::vector<std::string> clicks;
};

TEST_F(HitAreaTest, AHoleMaskLetsTapsThroughItsHoleOnly) {
    Clickable(root, "Behind", {0, 0, 200, 200});
    const Ref<HoleImage> hole = AddElement<HoleImage>(root, "Hole", {0, 0, 200, 200});
    hole->raycastTarget = false;
    const Ref<HoleMask> mask = hole->sceneObject()->AddComponent<HoleMask>();
    // A square hole in the middle, in the mask's own space.
    mask->SetPolygonPoints({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}});
    Clickable(hole->sceneObject(), "Dim", {0, 0, 200, 200});
    EXPECT_TRUE(hole->InvertsMask(1));

    // The mask's space has its origin in the middle of the 200 by 200 rectangle, so the hole
    // covers 60 to 140 on both axes. (100, 100) is its centre and reaches Behind; (20, 20) and
    // (100, 150) become (-80, -80) and (0, 50), outside it, and stay with Dim.
    Tap({100, 100});
    Tap({20, 20});
    Tap({100, 150});
    EXPECT_THAT(clicks, ElementsAre("Behind", "Dim", "Dim"));

    clicks.clear();
    hole->raycastTarget = true;
    // The same point went to Dim above.
    Tap({20, 20});
    EXPECT_THAT(clicks, ElementsAre("Behind")) << "a hole image that takes pointers opens the whole rectangle";
}

TEST_F(HitAreaTest, AnIrregularButtonTakesTapsInsideItsPolygonAndIgnoreClickNone) {
    Clickable(root, "Behind", {0, 0, 300, 200});
    const Ref<Button> shaped = Clickable(root, "Triangle", {0, 0, 200, 200});
    // The image goes so that the polygon alone decides what hits the button.
    DestroyImmediate(shaped->GetComponent<Image>());
    const Ref<UnRegularBtn> triangle = shaped->sceneObject()->AddComponent<UnRegularBtn>();
    triangle->SetPolygonPoints({{-100, -100}, {100, -100}, {-100, 100}});
    const Ref<SceneObject> glass = AddElement<Image>(root, "Glass", {200, 0, 100, 200})->sceneObject();
    glass->AddComponent<IgnoreClick>();

    // The triangle's corners lie at (0, 0), (200, 0) and (0, 200) on the canvas, so it holds
    // points whose x + y is below 200: 40 is inside, 360 is not. The third tap lands on Glass,
    // which passes it on.
    Tap({20, 20});
    Tap({180, 180});
    Tap({250, 100});
    EXPECT_THAT(clicks, ElementsAre("Triangle", "Behind", "Behind"));

    // Without corners no point is in range.
    triangle->SetPolygonPoints({});
    EXPECT_FALSE(triangle->IsInRange({20, 20}, nullptr, false));
}

TEST(PolygonTest, EdgesCountByTheEvenOddRule) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(IsInPolygon({5, 5}, square, false));
    EXPECT_TRUE(IsInPolygon({0, 0}, square, false)) << "the lower and left edges belong to it";
    EXPECT_FALSE(IsInPolygon({5, 10}, square, false));
    EXPECT_FALSE(IsInPolygon({11, 5}, square, false));
    EXPECT_FALSE(IsInPolygon({5, 0}, std::vector<Vector2>{{0, 0}, {10, 0}}, false)) << "a flat edge never counts";
    const std::vector<Vector2> bow{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    // The outline crosses itself at (5, 5). To the right of (2, 5) lie three edges, an odd number,
    // so it is inside; to the right of (5, 8) lie two, so it is outside.
    EXPECT_TRUE(IsInPolygon({2, 5}, bow, false));
    EXPECT_FALSE(IsInPolygon({5, 8}, bow, false));
}

} // namespace
} // namespace Vesk
