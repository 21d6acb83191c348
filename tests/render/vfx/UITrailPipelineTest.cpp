#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "render/RenderFixture.h"
#include "render/vfx/UltraUIParticle.h"
#include "render/vfx/UltraUITrailRenderer.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"

#include <cstdlib>

namespace Vesk {
namespace {

using namespace Testing;

/// A trail on a canvas element, ticked by the pipeline while a pipeline camera renders.
class UITrailPipelineTest : public RenderFixture {
protected:
    UITrailPipelineTest() {
        Screen::SetSize(160, 90);
        StartPipeline();
        MakePipelineCamera("Main", 0, Color::black());
        trail = AddElement<UltraUITrailRenderer>(MakeCanvas(), "Trail", {20, 70, 4, 4});
        trail->timeInterval = 0;
        trail->minDistance = 1;
        trail->time = 0.5f;
        trail->thickness = 4;
    }

    /// Moves the element in steps of 5 pixels to a place, a frame for each step.
    void MoveTo(Vector3 place) {
        const Vector3 start = trail->transform()->localPosition();
        const int steps = int(std::ceil(Vector3::Distance(start, place) / 5));
        for (int i = 1; i <= steps; ++i) {
            trail->transform()->setLocalPosition(Vector3::Lerp(start, place, float(i) / float(steps)));
            StepFrames(1, 0.01f);
        }
    }

    int Segments() const {
        int cuts = 0;
        for (const UltraUITrailRenderer::Point& point : trail->points)
            cuts += point.discontinuous;
        return cuts + 1;
    }

    Ref<UltraUITrailRenderer> trail;
};

TEST_F(UITrailPipelineTest, FollowsAnLShapedPathSplitsAndEmpties) {
    const Vector3 corner(20, 20, 0);
    trail->transform()->setLocalPosition({20, 70, 0});
    StepFrames(1, 0.01f);
    trail->points.clear();
    MoveTo(corner);
    MoveTo({120, 20, 0});
    ASSERT_GT(trail->points.size(), 20u);
    // The history runs down the first leg and along the second, and its head is the element.
    const Vector3 origin = trail->transform()->position() - trail->transform()->localPosition();
    bool passedCorner = false;
    for (const UltraUITrailRenderer::Point& point : trail->points) {
        const Vector3 local = point.position - origin;
        EXPECT_TRUE(std::abs(local.x - 20) < 0.01f || std::abs(local.y - 20) < 0.01f) << local.ToString();
        passedCorner |= Vector3::Distance(local, corner) < 0.01f;
    }
    EXPECT_TRUE(passedCorner);
    EXPECT_EQ(trail->points.back().position, trail->transform()->position());
    // The canvas shows the ribbon built for the camera, two vertices for each point, from its next rebuild on.
    StepFrames(2, 0.01f);
    EXPECT_EQ(trail->mesh().vertices.size(), 2 * trail->points.size());

    trail->emit = false;
    StepFrames(1, 0.01f);
    trail->emit = true;
    MoveTo({120, 60, 0});
    EXPECT_EQ(Segments(), 2);

    trail->emit = false;
    StepFrames(60, 0.02f);
    EXPECT_TRUE(trail->points.empty());
    EXPECT_TRUE(trail->mesh().vertices.empty());
}

// On an overlay canvas the ribbon lies on the path that the element took, not beside it.
TEST_F(UITrailPipelineTest, TheRibbonShowsAlongThePathOnAnOverlayCanvas) {
    trail->transform()->setLocalPosition({-60, 30, 0});
    StepFrames(1, 0.01f);
    trail->points.clear();
    MoveTo({-60, -30, 0});
    MoveTo({60, -30, 0});
    const Ref<Texture2D> picture = Frame();
    if (const char* folder = std::getenv("VESK_PICTURES"))
        WriteFileAtomically(std::string(folder) + "/ui-trail.png", picture->EncodeToPNG());
    const Vector3 origin = trail->transform()->position() - trail->transform()->localPosition();
    const auto place = [&](float x, float y) {
        const Vector3 screen = origin + Vector3(x, y, 0);
        return Vector2(screen.x / 160, screen.y / 90);
    };
    // Down the first leg and along the second the ribbon is lit; an element's length away from them it is not.
    for (const Vector2 lit : {place(-60, 10), place(-60, -15), place(0, -30), place(40, -30)})
        EXPECT_FALSE(Shows(picture, lit, Color::black(), 0.1f)) << lit.ToString();
    for (const Vector2 dark : {place(0, 10), place(-30, 0), place(40, 20), place(-60, 40)})
        EXPECT_TRUE(Shows(picture, dark, Color::black(), 0.1f)) << dark.ToString();
}

/// Asks for a rebuild every frame, and throws in it.
class BrokenGraphic final : public UltraCanvasGraphic {
    void ExcuteUpdate() override { SetVerticesDirty(); }
    void OnPopulateMesh(UIMesh&) override { throw DataError("a graphic broke in its rebuild"); }
};

// A graphic that throws whenever the canvas rebuilds it is logged each time; the trail and the particles beside it
// still rebuild and draw, and the frames go on.
TEST_F(UITrailPipelineTest, AGraphicThatThrowsInItsRebuildIsContained) {
    LogCapture log;
    const Ref<SceneObject> canvas = trail->transform()->parent()->sceneObject();
    AddElement<BrokenGraphic>(canvas, "Broken");
    const Ref<SceneObject> effect = AddElement<RectTransform>(canvas, "Effect")->sceneObject();
    const Ref<ParticleSystem> system = effect->AddComponent<ParticleSystem>();
    system->emission->rateOverTime = 0;
    system->emission->bursts = {{0, 5}};
    effect->AddComponent<ParticleRenderer>();
    const Ref<UltraUIParticle> particles = effect->AddComponent<UltraUIParticle>();

    trail->transform()->setLocalPosition({-60, 0, 0});
    StepFrames(1, 0.01f);
    trail->points.clear();
    const int before = log.Count("a graphic broke in its rebuild");
    MoveTo({60, 0, 0});
    EXPECT_GE(log.Count("a graphic broke in its rebuild") - before, 20);
    const Ref<Texture2D> picture = Frame();
    const Vector3 origin = trail->transform()->position() - trail->transform()->localPosition();
    EXPECT_FALSE(Shows(picture, Vector2((origin.x - 30) / 160, origin.y / 90), Color::black(), 0.1f));
    EXPECT_EQ(particles->mesh().vertices.size(), 4u * 5);
}

TEST_F(UITrailPipelineTest, GraphicsThatLoseTheirPartsOrDestroyThemselvesLeaveTheFramesGoing) {
    LogCapture log;
    const Ref<SceneObject> effect = SceneObject::Create("Effect");
    effect->AddComponent<RectTransform>()->SetParent(trail->transform()->parent(), false);
    const Ref<ParticleSystem> system = effect->AddComponent<ParticleSystem>();
    effect->AddComponent<ParticleRenderer>();
    const Ref<UltraUIParticle> particles = effect->AddComponent<UltraUIParticle>();
    StepFrames(3, 0.02f);
    DestroyImmediate(system);
    StepFrames(2, 0.02f);
    particles->SetVerticesDirty();
    StepFrames(1, 0.02f);
    // Without its system the graphic shows the canvas's own quad for its rectangle.
    EXPECT_EQ(particles->mesh().vertices.size(), 4u);

    // A trail that goes mid-frame leaves the other graphics and the later frames alone.
    const Ref<UltraUITrailRenderer> doomed =
        AddElement<UltraUITrailRenderer>(trail->transform()->parent()->sceneObject(), "Doomed");
    StepFrames(2, 0.02f);
    Destroy(doomed->sceneObject());
    MoveTo({60, 60, 0});
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_FALSE(trail->points.empty());
    EXPECT_EQ(log.Count("EXCEPT"), 0);
}

} // namespace
} // namespace Vesk
