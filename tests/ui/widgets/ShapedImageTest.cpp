/*
 * Checks the meshes that the shaped graphics build: a grid of tiles, a line with thickness, a
 * rectangle with rounded corners and a masked image. A test sets the shape, steps a frame so that
 * the canvas rebuilds the mesh, and then reads vertex counts, positions and texture coordinates.
 * Input that cannot be drawn must give a log line or an empty mesh instead of broken geometry.
 */
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui/widgets/GridImage.h"
#include "ui/widgets/UILineRenderer.h"
#include "ui/widgets/UIPolygonImage.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

TEST(GridImageTest, CellsShowTheirTilesAndBadListsAreRefused) {
    const Ref<GridImage> grid = AddElement<GridImage>(MakeCanvas(), "Grid", {0, 0, 300, 100});
    const LogCapture log;
    // A cell takes five numbers, so a list of six is refused, and so is a complete cell when a
    // grid dimension is 0. Both log the same line and leave the stored list empty.
    grid->UpdateMesh({0, 0, 1, 1, 1, 1}, 2, 1, 2, 2, 0);
    grid->UpdateMesh({0, 0, 1, 1, 1}, 0, 1, 2, 2, 0);
    EXPECT_EQ(log.Count("请检查数据是否为空，行列是否大于0"), 2);
    EXPECT_TRUE(grid->_gridList.empty());

    grid->UpdateMesh({0, 0, 1, 2, 1, 1, 0, 2, 1, 5, -1, 0, 1, 1, 1}, 3, 1, 2, 4, 0.01f);
    StepFrames(1);
    const std::vector<UIVertex>& vertices = grid->mesh().vertices;
    ASSERT_EQ(vertices.size(), 8) << "the cell at x = -1 is skipped";
    EXPECT_EQ(vertices[0].position, Vector3(-150, -50, 0));
    // The 0.01 pulls the tile's edges inwards: the low edge 0.25 becomes 0.26 and the high edge
    // 0.5 becomes 0.49.
    EXPECT_NEAR(vertices[0].uv0.x, 0.25f + 0.01f, 1e-6f);
    EXPECT_NEAR(vertices[2].uv0.y, 0.5f - 0.01f, 1e-6f);
    // Three cells share a width of 300, so the cell at x = 1 starts 100 to the right of -150.
    EXPECT_EQ(vertices[4].position, Vector3(-50, -50, 0));
    // The cell's last number is 5, which must end as full alpha and not wrap round in a byte.
    EXPECT_EQ(vertices[4].color.a, 255);

    // Ten numbers make two cells where 1 by 3 asks for three. That is logged, but unlike the lists
    // above this one is still taken.
    grid->UpdateMesh({0, 0, 1, 1, 0, 1, 0, 1, 1, 1}, 1, 3, 1, 1, 0);
    EXPECT_EQ(log.Count("数据不等于行列乘积"), 1);
    EXPECT_EQ(grid->_gridList.size(), 2);
}

TEST(UILineRendererTest, ALineHasRoundCapsAndNarrowerJoints) {
    const Ref<UILineRenderer> line = AddElement<UILineRenderer>(MakeCanvas(), "Line", {0, 0, 100, 100});
    StepFrames(1);
    EXPECT_TRUE(line->mesh().vertices.empty()) << "nothing to draw before the points come";

    const LogCapture log;
    line->SetPositions({{0, 0}});
    EXPECT_EQ(log.Count("Poitions array must have at least 2 elements"), 1);

    // With scale off the points are plain units in the rectangle rather than shares of its size.
    line->scale = false;
    line->thickness = 2;
    line->SetPositions({{10, 10}, {90, 10}});
    StepFrames(1);
    // Each round cap has 17 vertices and each of the two points adds a pair between them, 38 in
    // all.
    EXPECT_EQ(line->mesh().vertices.size(), 17 + 4 + 17);
    EXPECT_EQ(line->GetLastPosition(), Vector2(90, 10));

    // Gives the line's width at point i: the distance between that point's two vertices, found
    // after the 17 of the start cap.
    const auto widthAt = [&](std::vector<Vector2> points, int i) {
        line->SetPositions(points);
        StepFrames(1);
        const std::vector<UIVertex>& vertices = line->mesh().vertices;
        return Vector3::Distance(vertices[17 + 2 * i].position, vertices[17 + 2 * i + 1].position);
    };
    // A thickness of 2 reaches to either side, so a straight run is 4 wide.
    EXPECT_NEAR(widthAt({{0, 0}, {50, 0}, {100, 0}}, 1), 4, 1e-4f);
    // At a right angle the pair stands at 45 degrees to both parts, which gives 4 * 0.707, about
    // 2.83; the end points keep 4.
    EXPECT_NEAR(widthAt({{0, 0}, {50, 0}, {50, 50}}, 1), 4 * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(widthAt({{0, 0}, {50, 0}, {50, 50}}, 0), 4, 1e-4f);
    // A repeated point keeps the width of the line it lies on, and the start cap with it.
    EXPECT_NEAR(widthAt({{0, 0}, {0, 0}, {50, 0}}, 0), 4, 1e-4f);
    EXPECT_NEAR(widthAt({{0, 0}, {50, 0}, {50, 0}, {100, 0}}, 1), 4, 1e-4f);
    EXPECT_NEAR(widthAt({{0, 0}, {0, 0}, {0, 0}}, 2), 0, 1e-4f) << "a line with no length has no width";
}

// The vertices were worked out once, when the points came: a rectangle resized later, as a layout sizes a new element,
// drew the line at the old size while its corner moved with the new one.
TEST(UILineRendererTest, ALineOfSharesFollowsItsRectangleWhenItIsResized) {
    const Ref<UILineRenderer> line = AddElement<UILineRenderer>(MakeCanvas(), "Line", {0, 0, 100, 100});
    const std::vector<Vector2> points{{0, 0}, {0.5f, 1}, {1, 0.25f}};
    line->SetPositions(points);
    StepFrames(1);
    line->rectTransform()->setSizeDelta({300, 60});
    StepFrames(1);
    // Copied, not referenced: the next layout rewrites the mesh, and the comparison below would
    // then set it against itself.
    const std::vector<UIVertex> resized = line->mesh().vertices;
    const Vector2 last = line->GetLastPosition();

    // Setting the points again builds the line from scratch at the new size, which is what the
    // resized line has to match.
    line->SetPositions(points);
    StepFrames(1);
    const std::vector<UIVertex>& laidOutAgain = line->mesh().vertices;
    ASSERT_EQ(resized.size(), laidOutAgain.size());
    for (size_t i = 0; i < resized.size(); ++i)
        EXPECT_EQ(resized[i].position, laidOutAgain[i].position) << "vertex " << i;
    // The last point is (1, 0.25) as shares, so in 300 by 60 it lies at (300, 15).
    EXPECT_EQ(last, Vector2(300, 15));
}

TEST(UIPolygonImageTest, CornersAreFansThatMeetWhenTheRadiusIsLarge) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UIPolygonImage> card = AddElement<UIPolygonImage>(root, "Card", {0, 0, 100, 60});
    StepFrames(1);
    // The body takes 12 vertices and 6 triangles; each corner adds one triangle here, with 2
    // vertices of its own. A corner of n triangles adds n + 1 vertices.
    EXPECT_EQ(card->mesh().vertices.size(), 12 + 4 * 2);
    EXPECT_EQ(card->mesh().indices.size(), 3 * (6 + 4));

    card->Radius = 500;
    card->TriangleNum = 50;
    card->MaskLeftWidth = 10;
    // Plain fields were changed, which does not rebuild the mesh by itself.
    card->SetVerticesDirty();
    StepFrames(1);
    const std::vector<UIVertex>& vertices = card->mesh().vertices;
    // 21 vertices a corner mean 20 triangles, though 50 were asked for.
    EXPECT_EQ(vertices.size(), 12 + 4 * 21) << "the triangle count is kept to its limit";
    // The left edge at -50 moves in by the inset of 10. The radius of 500 is cut to 30, half of
    // 60, so the corners above and below meet at y = 0.
    EXPECT_EQ(vertices[0].position, Vector3(-40, 0, 0)) << "a radius of half the height";
    // The inner width is 100 - 10 = 90; two corners of 30 leave 30 between them.
    EXPECT_EQ(vertices[3].position.x, vertices[7].position.x - 30) << "the inner width less the two corners";

    const LogCapture log;
    const Ref<UIMaskImage> masked = AddElement<UIMaskImage>(root, "Masked", {0, 0, 50, 50});
    StepFrames(1);
    EXPECT_EQ(log.Count("[UIMaskImage] Masked has no mask: the material Arbor/Shaders/UIMask is missing"), 1)
        << "the test package has no mask material";
    ASSERT_EQ(masked->mesh().vertices.size(), 4);
    // The second texture coordinates run from 0 to 1 over the image's own rectangle, whatever part
    // of a texture the first ones show.
    EXPECT_EQ(masked->mesh().vertices[1].uv1, Vector2(0, 1));
    EXPECT_EQ(masked->mesh().vertices[3].uv1, Vector2(1, 0));
}

TEST(UIPolygonImageTest, InsetsThatMeetLeaveNothingToDraw) {
    const Ref<UIPolygonImage> card = AddElement<UIPolygonImage>(MakeCanvas(), "Card", {0, 0, 100, 60});
    // In 100 by 60, the sides meet exactly at 50 + 50, overlap at 80 + 80, and in the last two
    // cases one inset alone is larger than the rectangle.
    const struct {
        float left, right, down, up;
    } insets[] = {{50, 50, 0, 0}, {80, 80, 0, 0}, {0, 0, 0, 100}, {0, 120, 0, 0}};
    for (const auto [left, right, down, up] : insets) {
        card->MaskLeftWidth = left;
        card->MaskRightWidth = right;
        card->MaskDownWidth = down;
        card->MaskUpWidth = up;
        card->SetVerticesDirty();
        StepFrames(1);
        EXPECT_TRUE(card->mesh().vertices.empty()) << left << " " << right << " " << down << " " << up;
    }
}

} // namespace
} // namespace Vesk
