/*
 * Checks three line graphics, a ring, a polygon and a straight bar, first by their mesh data and
 * then by pixels read back from rendered frames. The fixture loads their shaders and builds a
 * canvas on a 320 by 240 screen. Tests add elements to it, change fields and step frames before
 * they look, because meshes and pictures follow a change when a frame has run. A material belongs
 * to a kind and not to one element, so it is state that the tests share.
 */
#include "ui_presentation/motion/UIMGLineGraphic.h"

#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

class UIMGLineGraphicTest : public Test {
protected:
    void SetUp() override {
        for (const char* name : {"CircleLine", "PolygonLine", "StraightLine"})
            shaders.push_back(Testing::ContentShader(name));
        Screen::SetSize(320, 240);
        canvas = Testing::MakeCanvas();
    }
    // The kinds' materials outlive the test, and one test gives them others.
    void TearDown() override {
        UIMGCircleLine::SetMat(nullptr);
        UIMGPolygonLine::SetMat(nullptr);
        UIMGStraightLine::SetMat(nullptr);
    }

    std::vector<Ref<Shader>> shaders;
    Ref<SceneObject> canvas;
};

// Stands outside the fixture, whose SetUp loads the very shader that has to be absent here.
TEST(UIMGLineGraphicContentTest, ALineWithoutItsShaderDrawsNothingAndSaysSoOnce) {
    const Testing::LogCapture log;
    const Ref ring = Testing::AddElement<UIMGCircleLine>(Testing::MakeCanvas(), "Ring", {0, 0, 100, 100});
    StepFrames(2);
    // The new width calls for another mesh, so a warning given at each build would be counted
    // twice.
    ring->width = 0.2f;
    StepFrames(2);
    EXPECT_EQ(log.Count("Ring draws nothing: the shader Q5/Outine/CircleLine is missing"), 1);
    EXPECT_TRUE(ring->mesh().vertices.empty());
    EXPECT_EQ(ring->material(), nullptr);
    UIMGCircleLine::SetMat(nullptr);
}

TEST_F(UIMGLineGraphicTest, TheMeshesCarryTheShapeAndItsParameters) {
    const Ref ring = Testing::AddElement<UIMGCircleLine>(canvas, "Ring", {0, 0, 200, 200});
    StepFrames(1);
    const UIMesh& mesh = ring->mesh();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.indices.size(), 24u);
    // The rectangle is centred on its pivot.
    const Rect area = ring->GetPixelAdjustedRect();
    EXPECT_NEAR(mesh.vertices[0].position.x - area.x, 40, 1e-3);
    EXPECT_NEAR(mesh.vertices[1].position.y - area.y, 72, 1e-3);
    EXPECT_NEAR(mesh.vertices[0].uv0.x, 0.2, 1e-6);
    EXPECT_NEAR(mesh.vertices[1].uv0.y, 0.36, 1e-6);
    // The flags show as signs: uv1 is (-0.1, -1) while tailLine and isDottingLine are off and
    // (0.1, 1) once both are on, with the sizes unchanged.
    EXPECT_EQ(mesh.vertices[3].uv1, Vector2(-0.1f, -1));
    EXPECT_EQ(mesh.vertices[3].uv2, Vector2(0.005f, 70));
    ring->tailLine = true;
    ring->isDottingLine = true;
    StepFrames(1);
    EXPECT_EQ(ring->mesh().vertices[5].uv1, Vector2(0.1f, 1)) << "a field written by a script rebuilds the mesh";

    const Ref polygon = Testing::AddElement<UIMGPolygonLine>(canvas, "Polygon");
    StepFrames(1);
    EXPECT_EQ(polygon->mesh().vertices[0].uv2.x, 40);
    polygon->isDottingLine = true;
    polygon->tailLine = true;
    polygon->OnDidApplyAnimation();
    StepFrames(1);
    EXPECT_EQ(polygon->mesh().vertices[0].uv2.x, 43);
    for (const int edges : {INT32_MAX, INT32_MIN}) {
        polygon->edgeNum = edges;
        polygon->OnDidApplyAnimation();
        StepFrames(1);
        // With both flags on, uv2.x is edgeNum times ten plus 3. At the ends of the int range the
        // product no longer fits 32 bits (2147483647 * 10 + 3 = 21474836473), hence the int64_t
        // before the cast to float.
        EXPECT_EQ(polygon->mesh().vertices[0].uv2.x, static_cast<float>(int64_t(edges) * 10 + 3)) << edges;
    }

    const Ref bar = Testing::AddElement<UIMGStraightLine>(canvas, "Bar", {0, 0, 100, 20});
    // fillAmount scales the bar along x: 0 puts corners 0 and 3 on one x, and 0.5 of the width of
    // 100 leaves 50 between corners 1 and 2.
    bar->fillAmount = 0;
    StepFrames(1);
    EXPECT_EQ(bar->mesh().vertices[0].position.x, bar->mesh().vertices[3].position.x) << "no width";
    bar->fillAmount = 0.5f;
    StepFrames(1);
    EXPECT_NEAR(bar->mesh().vertices[2].position.x - bar->mesh().vertices[1].position.x, 50, 1e-3);
    EXPECT_NEAR(bar->mesh().vertices[1].position.y - bar->mesh().vertices[0].position.y, 4, 1e-3);

    // One material for every ring; a new one reaches them all, and a destroyed one counts as none.
    const Ref other = Testing::AddElement<UIMGCircleLine>(canvas, "Other");
    StepFrames(1);
    EXPECT_EQ(ring->material(), other->material());
    const Ref replacement = New<Material>(Shader::transparent());
    UIMGCircleLine::SetMat(replacement);
    StepFrames(1);
    EXPECT_EQ(ring->material(), replacement);
    EXPECT_EQ(other->material(), replacement);
    // The Ref still holds the destroyed material, so GetMat has to tell it from a live one and
    // fall back to a material with the ring's own shader.
    DestroyImmediate(replacement);
    EXPECT_NE(ring->GetMat(), replacement);
    EXPECT_EQ(ring->GetMat()->shader->name(), "Q5/Outine/CircleLine");

    // Scripts set the material as they read it: for the whole kind.
    const Ref mine = New<Material>(Shader::transparent());
    other->setMaterial(mine);
    StepFrames(1);
    EXPECT_EQ(ring->Graphic::material(), mine);
    EXPECT_NE(polygon->Graphic::material(), mine) << "only that kind";
}

TEST_F(UIMGLineGraphicTest, TheRingInThePixelsFollowsFillAmount) {
    Graphics::Open();
    const Ref ring = Testing::AddElement<UIMGCircleLine>(canvas, "Ring", {60, 20, 200, 200});
    ring->col = Color::red();
    const auto lit = [&](std::initializer_list<Vector2> places) {
        StepFrames(2);
        const Ref<Texture2D> picture = Graphics::Capture();
        std::string text;
        for (const Vector2 place : places)
            text += picture->GetPixel(int(place.x), int(place.y)).r > 0.5f ? '#' : '.';
        return text;
    };
    // On the ring, 50 pixels from the centre at (160, 120): the top, right, bottom and left, then 45° past the top.
    const std::initializer_list<Vector2> places = {{160, 170}, {210, 120}, {160, 70}, {110, 120}, {195, 155}};
    EXPECT_EQ(lit(places), "#####");
    // The fill runs clockwise from the top: 0.3 of a turn is 108°, which takes in the top, the 45°
    // place and the right at 90°, but not the bottom at 180°. Likewise 0.1 is 36° and stops short
    // of the 45° place, and 0.8 is 288° and passes the left at 270°.
    ring->fillAmount = 0.3f;
    EXPECT_EQ(lit(places), "##..#");
    ring->fillAmount = 0.1f;
    EXPECT_EQ(lit(places), "#....");
    ring->fillAmount = 0;
    EXPECT_EQ(lit(places), ".....");
    ring->fillAmount = 0.8f;
    const std::string shown = lit(places);
    if (const char* folder = std::getenv("VESK_PICTURES"))
        WriteFileAtomically(std::string(folder) + "/ring.png", Graphics::Capture()->EncodeToPNG());
    EXPECT_EQ(shown, "#####");
    EXPECT_EQ(lit({{160, 120}, {160, 200}}), "..") << "nothing inside or outside the ring";
}

TEST_F(UIMGLineGraphicTest, DashesTailsAndSoftEdgesReachTheShaders) {
    Graphics::Open();
    const Ref bar = Testing::AddElement<UIMGStraightLine>(canvas, "Bar", {60, 100, 200, 40});
    bar->col = Color::red();
    bar->width = 0.25f;
    const auto reds = [&](float y, std::initializer_list<float> xs) {
        StepFrames(2);
        const Ref<Texture2D> picture = Graphics::Capture();
        std::vector<float> found;
        for (const float x : xs)
            found.push_back(picture->GetPixel(int(x), int(y)).r);
        return found;
    };
    // Ten dashes with gaps of half their period: the middles of the first two dashes and of the gaps after them.
    const std::initializer_list<float> dashes = {65, 75, 85, 95};
    EXPECT_THAT(reds(120, dashes), Each(Gt(0.9f)));
    // Ten periods over a width of 200 are 20 pixels each, so the first dash covers x 60 to 70 and
    // its gap 70 to 80. An offset of half a period swaps the two.
    bar->isDottingLine = true;
    bar->dottingNum = 10;
    bar->dottingInteral = 0.5f;
    EXPECT_THAT(reds(120, dashes), ElementsAre(Gt(0.9f), Lt(0.1f), Gt(0.9f), Lt(0.1f)));
    bar->dottingOffset = 0.5f;
    EXPECT_THAT(reds(120, dashes), ElementsAre(Lt(0.1f), Gt(0.9f), Lt(0.1f), Gt(0.9f))) << "shifted by half a period";
    bar->isDottingLine = false;
    bar->tailLine = true;
    // The red grows with the distance from the left edge at 60: 70 lies 0.05 of the way along, 160
    // half way and 250 at 0.95.
    EXPECT_THAT(reds(120, {70, 160, 250}), ElementsAre(Lt(0.15f), AllOf(Gt(0.4f), Lt(0.6f)), Gt(0.9f)))
        << "a tail fades in from the left";

    // A soft edge: across the ring's outer edge, 60 pixels above the centre, the red falls off gradually.
    const Ref ring = Testing::AddElement<UIMGCircleLine>(canvas, "Ring", {60, 20, 200, 200});
    ring->col = Color::red();
    DestroyImmediate(bar->sceneObject());
    // Counts the partly red pixels in the column through the centre, from y 160 to 179. A sharp
    // edge may leave two of them, a soft one has to spread over six or more.
    const auto edge = [&] {
        StepFrames(2);
        const Ref<Texture2D> picture = Graphics::Capture();
        return std::ranges::count_if(std::views::iota(160, 180), [&](int y) {
            const float red = picture->GetPixel(160, y).r;
            return red > 0.1f && red < 0.9f;
        });
    };
    EXPECT_LE(edge(), 2);
    ring->blurSize = 0.03f;
    EXPECT_GE(edge(), 6);
}

} // namespace
} // namespace Vesk
