#include "render/vfx/UltraUIParticle.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/device/Screen.h"
#include "platform/device/Time.h"
#include "platform/graphics/Graphics.h"
#include "support/Allocations.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"

#include <cstdlib>

namespace Vesk {
namespace {

using namespace Testing;

/// A particle effect on a canvas element: still particles of a given size, all born at the element's centre.
class UltraUIParticleTest : public testing::Test {
protected:
    UltraUIParticleTest() {
        Screen::SetSize(160, 90);
        MakeCamera("Camera", Color::black());
        canvas = MakeCanvas();
    }

    template <class Effect = UltraUIParticle>
    Ref<Effect> MakeEffect(const Ref<SceneObject>& parent, Rect area, float size) {
        const Ref<SceneObject> object = SceneObject::Create("Effect");
        object->AddComponent<RectTransform>()->SetParent(parent->transform(), false);
        object->transform()->setLocalPosition({area.center().x, area.center().y, 0});
        const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
        system->main->startSpeed = 0;
        system->main->startSize = size;
        system->main->startLifetime = 4;
        system->emission->rateOverTime = 0;
        system->emission->bursts = {{0, 3}};
        object->AddComponent<ParticleRenderer>();
        return object->AddComponent<Effect>();
    }

    /// One frame as the pipeline drives the graphic.
    template <class Effect>
    void Frame(const Ref<Effect>& effect) {
        StepFrames();
        effect->ExcuteUpdate();
    }

    Ref<SceneObject> canvas;
};

TEST_F(UltraUIParticleTest, QuadsFaceTheScreenOrStretchAlongTheVelocity) {
    const Ref<UltraUIParticle> effect = MakeEffect(canvas, {70, 35, 20, 20}, 2);
    Frame(effect);
    Frame(effect);
    EXPECT_FALSE(effect->GetComponent<ParticleRenderer>()->enabled());
    const UIMesh& mesh = effect->mesh();
    ASSERT_EQ(mesh.vertices.size(), 12u);
    const Vector2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mesh.vertices[size_t(i)].position.x, corners[i].x, 1e-4f);
        EXPECT_NEAR(mesh.vertices[size_t(i)].position.y, corners[i].y, 1e-4f);
    }
    EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));

    // Moving along +x turns the quad by -90 degrees and lengthens it by the speed.
    const Ref<ParticleSystem> system = effect->uiParticleSystem();
    system->velocityOverLifetime->enabled = true;
    system->velocityOverLifetime->x = 3;
    effect->setRenderMode(UiParticleRenderMode::StreachedBillboard);
    Frame(effect);
    const auto& quad = effect->mesh().vertices;
    const Vector3 centre = (quad[0].position + quad[1].position + quad[2].position + quad[3].position) / 4;
    const Vector3 bottomLeft = quad[0].position - centre;
    // Height 2 + 3 lies along x: the bottom left corner turns to (-2.5, 1) from the particle.
    EXPECT_NEAR(bottomLeft.x, -2.5f, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, 1, 1e-3f);
}

TEST_F(UltraUIParticleTest, SizesPerAxisGiveWidthAndHeightInBothModes) {
    const Ref<UltraUIParticle> effect = MakeEffect(canvas, {70, 35, 20, 20}, 1);
    const Ref<ParticleSystem> system = effect->uiParticleSystem();
    system->main->startSize3D = true;
    system->main->startSizeX = 2;
    system->main->startSizeY = 4;
    system->main->simulationSpace = ParticleSpace::World;
    Frame(effect);
    // The particles stay where they were born, so moving the graphic puts them at (10, 0, 0) in its space.
    effect->transform()->setLocalPosition(effect->transform()->localPosition() - Vector3(10, 0, 0));
    Frame(effect);
    Frame(effect);
    const auto corners = [&] {
        const auto& quad = effect->mesh().vertices;
        EXPECT_EQ(quad.size(), 12u);
        std::vector<Vector2> found;
        for (size_t i = 0; i < 4 && i < quad.size(); ++i)
            found.emplace_back(quad[i].position.x, quad[i].position.y);
        return found;
    };
    const auto expectCorners = [](const std::vector<Vector2>& found, const std::vector<Vector2>& wanted) {
        ASSERT_EQ(found.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_LT(Vector2::Distance(found[i], wanted[i]), 1e-3f) << i;
    };
    expectCorners(corners(), {{9, -2}, {9, 2}, {11, 2}, {11, -2}});

    // Moving straight up keeps the quad upright: the width stays, the height is scaled and grows by the speed.
    system->velocityOverLifetime->enabled = true;
    system->velocityOverLifetime->y = 3;
    effect->_stretchedLenghScale = 2;
    effect->setRenderMode(UiParticleRenderMode::StreachedBillboard);
    Frame(effect);
    std::vector<Vector2> stretched = corners();
    const Vector2 centre = (stretched[0] + stretched[2]) / 2;
    for (Vector2& corner : stretched)
        corner -= centre;
    expectCorners(stretched, {{-1, -5.5f}, {-1, 5.5f}, {1, 5.5f}, {1, -5.5f}});
}

TEST_F(UltraUIParticleTest, SheetFramesFollowTheAge) {
    const Ref<UltraUIParticle> effect = MakeEffect(canvas, {70, 35, 20, 20}, 2);
    const Ref<ParticleSheet> sheet = effect->uiParticleSystem()->textureSheetAnimation;
    sheet->enabled = true;
    sheet->numTilesX = 4;
    sheet->numTilesY = 2;
    // Halfway through the sheet at every age: frame 4, the first of the bottom row.
    sheet->frameOverTime = AnimationCurve::Linear(0, 0.5f, 1, 0.5f);
    Frame(effect);
    Frame(effect);
    const UIMesh& mesh = effect->mesh();
    ASSERT_GE(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.vertices[0].uv0, Vector2(0, 0));
    EXPECT_EQ(mesh.vertices[2].uv0, Vector2(0.25f, 0.5f));

    // Bad counts and a lifetime of zero give a real frame, not a crash.
    sheet->numTilesX = 0;
    sheet->cycleCount = 0;
    effect->uiParticleSystem()->main->startLifetime = 0;
    Frame(effect);
    for (const UIVertex& vertex : effect->mesh().vertices)
        EXPECT_TRUE(std::isfinite(vertex.uv0.x) && std::isfinite(vertex.uv0.y));
}

TEST_F(UltraUIParticleTest, SheetsOfVeryManyTilesShowTheTileTheEngineShows) {
    struct Case {
        int columns, rows;
        ParticleSheetAnimation animation;
        int row;
    };
    const Case cases[] = {{65536, 65536, ParticleSheetAnimation::WholeSheet, 0},
                          {INT32_MAX, INT32_MAX, ParticleSheetAnimation::WholeSheet, 0},
                          {65536, 65536, ParticleSheetAnimation::SingleRow, 70000},
                          {INT32_MAX, 3, ParticleSheetAnimation::SingleRow, INT32_MAX},
                          {4, 2, ParticleSheetAnimation::WholeSheet, 0}};
    for (const Case& test : cases) {
        const Ref<UltraUIParticle> effect = MakeEffect(canvas, {70, 35, 20, 20}, 2);
        const Ref<ParticleSheet> sheet = effect->uiParticleSystem()->textureSheetAnimation;
        sheet->enabled = true;
        sheet->numTilesX = test.columns;
        sheet->numTilesY = test.rows;
        sheet->animation = test.animation;
        sheet->rowIndex = test.row;
        // Near the end of the sheet at every age.
        sheet->frameOverTime = AnimationCurve::Linear(0, 0.99f, 1, 0.99f);
        Frame(effect);
        Frame(effect);
        const UIMesh& mesh = effect->mesh();
        ASSERT_GE(mesh.vertices.size(), 4u);
        // The engine's tile, on its row; along the row, a float holds the frame of so many tiles only to a few.
        const Rect tile = sheet->TileAt(0.5f, 0);
        const Vector2 corner = mesh.vertices[0].uv0;
        const int64_t tiles =
            int64_t(std::min(test.columns, ParticleSheet::kMaxTiles)) * std::min(test.rows, ParticleSheet::kMaxTiles);
        const float along = tiles > 1 << 24 ? 8 * tile.width : 1e-6f;
        EXPECT_NEAR(corner.x, tile.x, along) << test.columns << " by " << test.rows;
        EXPECT_FLOAT_EQ(corner.y, tile.y) << test.columns << " by " << test.rows;
        EXPECT_FLOAT_EQ(mesh.vertices[2].uv0.x - corner.x, tile.width);
        EXPECT_TRUE(corner.x >= 0 && corner.x + tile.width <= 1 && corner.y >= 0 && corner.y + tile.height <= 1);
        EngineObject::DestroyImmediate(effect->sceneObject());
    }
}

/// Lets the test rebuild the quads into a mesh of its own, as the canvas would.
class RebuiltByHand final : public UltraUIParticle {
public:
    void Rebuild(UIMesh& mesh) { OnPopulateMesh(mesh); }
};

TEST_F(UltraUIParticleTest, AWarmRebuildAllocatesNothing) {
    const Ref<RebuiltByHand> effect = MakeEffect<RebuiltByHand>(canvas, {70, 35, 20, 20}, 2);
    const Ref<ParticleSystem> system = effect->uiParticleSystem();
    system->emission->bursts = {{0, 30}};
    system->main->startSpeed = 1;
    system->textureSheetAnimation->enabled = true;
    system->textureSheetAnimation->numTilesX = 4;
    system->textureSheetAnimation->numTilesY = 2;
    Frame(effect);
    Frame(effect);
    UIMesh mesh;
    for (const UiParticleRenderMode mode :
         {UiParticleRenderMode::Billboard, UiParticleRenderMode::StreachedBillboard}) {
        effect->setRenderMode(mode);
        effect->Rebuild(mesh);
        const int64_t before = Testing::AllocationCount();
        for (int i = 0; i < 10; ++i)
            effect->Rebuild(mesh);
        EXPECT_EQ(Testing::AllocationCount() - before, 0) << int(mode);
        EXPECT_EQ(mesh.vertices.size(), 4u * 30);
    }
}

TEST_F(UltraUIParticleTest, IgnoringTheTimescaleKeepsParticlesMoving) {
    const Ref<UltraUIParticle> effect = MakeEffect(canvas, {70, 35, 20, 20}, 2);
    effect->_ignoreTimescale = true;
    effect->uiParticleSystem()->main->startSpeed = 10;
    Frame(effect);
    Time::setTimeScale(0);
    const Vector3 before = effect->uiParticleSystem()->particles().at(0).position;
    Frame(effect);
    Frame(effect);
    Time::setTimeScale(1);
    EXPECT_NE(effect->uiParticleSystem()->particles().at(0).position, before);
}

TEST_F(UltraUIParticleTest, AnObjectWithoutASystemShowsTheDefaultQuad) {
    const Ref<UltraUIParticle> lone = AddElement<UltraUIParticle>(canvas, "Lone", {0, 0, 10, 10});
    StepFrames();
    lone->ExcuteUpdate();
    StepFrames();
    EXPECT_EQ(lone->mesh().vertices.size(), 4u);
}

TEST_F(UltraUIParticleTest, ASystemDestroyedUnderTheGraphicLeavesTheDefaultQuadAndAnOversizedOneIsRefused) {
    const Ref<UltraUIParticle> effect = MakeEffect(canvas, {70, 35, 20, 20}, 2);
    Frame(effect);
    Frame(effect);
    // The rebuild that the last update asked for, so that only the graphic itself can ask for the next.
    StepFrames();
    ASSERT_EQ(effect->mesh().vertices.size(), 12u);
    DestroyImmediate(effect->GetComponent<ParticleSystem>());
    Frame(effect);
    StepFrames();
    EXPECT_EQ(effect->mesh().vertices.size(), 4u);

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator ends the process where an allocation that is too large fails";
#endif
    const LogCapture log;
    const Ref<UltraUIParticle> huge = MakeEffect(canvas, {70, 35, 20, 20}, 2);
    huge->uiParticleSystem()->main->maxParticles = std::numeric_limits<int>::max();
    Frame(huge);
    Frame(huge);
    EXPECT_GE(log.Count("A UI particle effect cannot hold 2147483647 particles"), 1);
}

TEST_F(UltraUIParticleTest, SheetParticlesDrawInCanvasOrderInsideTheirMask) {
    // A sheet of two tiles side by side, red and green, shown with the UI material.
    const Ref<Texture2D> tiles = New<Texture2D>(2, 1);
    tiles->SetPixel(0, 0, Color::red());
    tiles->SetPixel(1, 0, Color::green());
    tiles->filterMode = FilterMode::Point;
    tiles->Apply();
    const Ref<Material> material = New<Material>(Graphic::defaultMaterial());
    material->setMainTexture(tiles);

    const Ref<Image> window = AddElement<Image>(canvas, "Window", {40, 20, 40, 40});
    window->sceneObject()->AddComponent<Mask>()->showMaskGraphic = false;
    const Ref<UltraUIParticle> effect = MakeEffect(window->sceneObject(), {20, 20, 0, 0}, 60);
    effect->setMaterial(material);
    const Ref<ParticleSheet> sheet = effect->uiParticleSystem()->textureSheetAnimation;
    sheet->enabled = true;
    sheet->numTilesX = 2;
    // The second tile at every age.
    sheet->frameOverTime = AnimationCurve::Linear(0, 0.75f, 1, 0.75f);
    // A later sibling covers the right half of the window.
    AddElement<Image>(window->sceneObject(), "Cover", {30, 0, 20, 40})->setColor(Color::blue());

    Frame(effect);
    Frame(effect);
    StepFrames();
    if (const char* folder = std::getenv("VESK_PICTURES"))
        Graphics::SaveScreenshot(std::string(folder) + "/ui-particles.png");
    const Ref<Texture2D> picture = Graphics::Capture();
    const auto at = [](float x, float y) { return Vector2(x / 160, y / 90); };
    EXPECT_TRUE(Shows(picture, at(50, 40), Color::green()));
    EXPECT_TRUE(Shows(picture, at(75, 40), Color::blue()));
    // The particles reach 30 pixels from the centre, but the mask stops them at 20.
    EXPECT_TRUE(Shows(picture, at(35, 40), Color::black()));
    EXPECT_TRUE(Shows(picture, at(60, 65), Color::black()));
}

} // namespace
} // namespace Vesk
