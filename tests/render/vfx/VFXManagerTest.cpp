/*
 * Steps whole frames of the render pipeline and checks what comes out: pixels of the picture, the
 * size of the distortion target, and how often graphics and updaters were ticked. StartScene
 * starts the pipeline and opens up the volume's visual effects, so the tests about distortion and
 * ticking call it before they step a frame. The small graphic and updater classes count their own
 * ticks and throw, destroy or switch things off in the middle of a pass, which shows whether the
 * loops over them survive a list that changes under them. The pipeline drives both passes,
 * graphics before updaters, and the managers are reached through their shared instances.
 */
#include "render/vfx/VFXManager.h"

#include "platform/object/Format.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/vfx/UIExtendManager.h"
#include "render/vfx/UltraCanvasGraphic.h"
#include "render/vfx/VFXEffect.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <functional>

namespace Vesk {
namespace {

using namespace Testing;

class VFXManagerTest : public RenderFixture {
protected:
    /// Red on the left half, blue on the right, in the pipeline, with visual effects allowed.
    void StartScene() {
        StartPipeline();
        MakePipelineCamera("Main", 0, Color::blue());
        // Centred at x = -1 and two wide, the square ends at x = 0, the middle of the picture.
        // Right of that the blue of the camera shows through, and the pixel checks rely on this
        // edge at 0.5.
        MakeSquare({-1, 0, 0}, 2, Color::red());
        volume->visualEffect = true;
    }

    /// A quad in the middle that pushes the picture a quarter of its width to the right, and up.
    static Ref<VFXEffect> MakeDistortion() {
        const Ref<MeshRenderer> quad = MakeSquare({0, 0, -1}, 1, Color::white());
        const Ref<Material> material = New<Material>(Shader::Find("Q5/Effect/Distortion"));
        material->SetFloat("_DistortionStrength", 0.25f);
        quad->setSharedMaterial(material);
        return quad->sceneObject()->AddComponent<VFXEffect>();
    }
};

TEST_F(VFXManagerTest, ADistortionPushesThePictureForTheFramesItIsOnOnly) {
    StartScene();
    const Ref<VFXEffect> effect = MakeDistortion();
    // The renderer is off outside the drawing of the distortion, so the quad's own material never
    // shows as a plain square. The frame below is pushed all the same.
    EXPECT_FALSE(effect->distortionRenderer()->enabled());
    // Inside the quad the picture comes from a quarter further right: blue where the red was.
    const Ref<Texture2D> pushed = Frame();
    // 0.4 lies inside the quad and reads from 0.4 + 0.25 = 0.65, past the red edge at 0.5, hence
    // blue. 0.2 lies outside the quad and stays red.
    EXPECT_TRUE(Shows(pushed, {0.4f, 0.5f}, Color::blue()));
    EXPECT_TRUE(Shows(pushed, {0.2f, 0.5f}, Color::red()));
    // The volume halves the target by default.
    EXPECT_EQ(VFXManager::Instance()->distortionTexture()->width(), 32);

    effect->distortion = false;
    EXPECT_TRUE(Shows(Frame(), {0.4f, 0.5f}, Color::red()));
    EXPECT_FALSE(pipeline->context()->uberSheet->material->IsKeywordEnabled("DISTORTION"));
    // The target is still cleared and published.
    EXPECT_EQ(Shader::GetGlobalTexture(LumoUniforms::_DistortionTex), VFXManager::Instance()->distortionTexture());

    effect->distortion = true;
    EXPECT_TRUE(Shows(Frame(), {0.4f, 0.5f}, Color::blue()));
    // Disabling the component must have the same result as clearing its flag, which was set again
    // just above so that only the component differs.
    effect->setEnabled(false);
    EXPECT_TRUE(Shows(Frame(), {0.4f, 0.5f}, Color::red()));
}

TEST_F(VFXManagerTest, TheTargetFollowsTheDownScaleAndGoesWhenEffectsAreOff) {
    StartScene();
    MakeDistortion();
    struct Case {
        int factor, width, height;
    };
    // A shift from the scene beyond 31 keeps each side at one texel.
    for (const Case& c : {Case{2, 16, 8}, Case{0, 64, 32}, Case{40, 1, 1}, Case{-3, 64, 32}}) {
        // The factor is a right shift of the 64 by 32 screen: 2 gives 64 >> 2 = 16 and 32 >> 2 =
        // 8. A negative factor counts as 0 and keeps the full size.
        volume->distortionDownScaleFactor = c.factor;
        Frame();
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(VFXManager::Instance()->distortionTexture()->width(), c.width);
        EXPECT_EQ(VFXManager::Instance()->distortionTexture()->height(), c.height);
    }
    volume->visualEffect = false;
    Frame();
    // Unlike an effect that is merely off, the volume's switch releases the target altogether. The
    // effect in the scene is still on, yet the picture is no longer pushed.
    EXPECT_FALSE(VFXManager::Instance()->distortionTexture());
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.4f, 0.5f}, Color::red()));
}

/// Destroys its own object at its second tick.
class SelfEndingUpdater final : public VFXSingleton {
public:
    int ticks = 0;

private:
    void Start() override { Init(); }
    void ExcuteUpdate() override {
        // The object goes while the loop that called this is still running, so that loop has to
        // cope with its list shrinking under it.
        if (++ticks == 2)
            DestroyImmediate(sceneObject());
    }
};

TEST_F(VFXManagerTest, AnUpdaterThatDestroysItselfLeavesTheOthersTicking) {
    StartScene();
    const Ref<SelfEndingUpdater> first = SceneObject::Create("First")->AddComponent<SelfEndingUpdater>();
    const Ref<SelfEndingUpdater> second = SceneObject::Create("Second")->AddComponent<SelfEndingUpdater>();
    StepFrames(1);
    // Lifts the count past 2, so the second never meets its own end: three more frames take it
    // from 5 to 8. The first stood at 1 and ends in the next frame.
    second->ticks = 5;
    StepFrames(3);
    EXPECT_EQ(first->ticks, 2);
    // The second moved up into the first's place in the frame it went, and was still ticked in that pass.
    EXPECT_EQ(second->ticks, 8);
}

/// Counts its ticks, and throws in its update when told to.
class TickingGraphic final : public UltraCanvasGraphic {
public:
    bool throws = false;
    int updates = 0;
    int lateUpdates = 0;
    std::function<void()> onUpdate;

private:
    void ExcuteUpdate() override {
        ++updates;
        // The action is moved out of the field before it is called. It therefore runs once, and
        // stays alive to its end even if it destroys this graphic.
        if (onUpdate)
            std::exchange(onUpdate, {})();
        if (throws)
            // Each time in its own words, as the log holds back a line that it wrote just before.
            throw ArgumentError(Format("broken graphic {0}", updates));
    }
    void ExcuteLateUpate() override { ++lateUpdates; }
};

TEST_F(VFXManagerTest, UIGraphicsAreTickedInOrderAndOneErrorDoesNotStopTheOthers) {
    StartScene();
    const Ref<SceneObject> canvas = MakeCanvas();
    const Ref<TickingGraphic> broken = AddElement<TickingGraphic>(canvas, "Broken");
    const Ref<TickingGraphic> after = AddElement<TickingGraphic>(canvas, "After");
    // The broken graphic was added first, so its error comes before the others' turn in each pass.
    broken->throws = true;
    // One added during the loop runs in the same pass.
    Ref<TickingGraphic> added;
    after->onUpdate = [&] { added = AddElement<TickingGraphic>(canvas, "Added"); };
    LogCapture log;
    StepFrames(2);
    EXPECT_EQ(log.Count("broken graphic"), 2);
    EXPECT_EQ(after->updates, 2);
    EXPECT_EQ(after->lateUpdates, 2);
    // Added in the first frame's pass and ticked in it, then again in the second frame.
    EXPECT_EQ(added->updates, 2);

    DestroyImmediate(broken->sceneObject());
    EXPECT_EQ(UIExtendManager::Instance()->count(), 2u);
    pipeline->setEnabled(false);
    StepFrames();
    EXPECT_EQ(after->updates, 2);
}

/// Counts its ticks, and runs an action at its next one when given one.
class ActingUpdater final : public VFXSingleton {
public:
    int ticks = 0;
    std::function<void()> onUpdate;

private:
    void OnEnable() override { Init(); }
    void OnDisable() override { OnDispose(); }
    void ExcuteUpdate() override {
        ++ticks;
        if (onUpdate)
            std::exchange(onUpdate, {})();
    }
};

TEST_F(VFXManagerTest, OnesThatLeaveDuringAPassMakeNoOtherMissIt) {
    StartScene();
    const Ref<SceneObject> canvas = MakeCanvas();
    struct Case {
        const char* name;
        // Which of the four the second destroys at its tick.
        std::vector<size_t> leaving;
    };
    // The second of four acts, at index 1. When it removes itself, the third slides into index 1;
    // when it removes the first, it moves to index 0 and the third again lands on index 1, so a
    // loop going on to index 2 would miss it. The last case shifts the rest by two.
    const Case cases[] = {
        {"itself", {1}}, {"one before it", {0}}, {"one after it", {2}}, {"itself and one before it", {1, 0}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<Ref<TickingGraphic>> graphics;
        std::vector<Ref<ActingUpdater>> updaters;
        for (int i = 0; i < 4; ++i) {
            graphics.push_back(AddElement<TickingGraphic>(canvas, "Graphic"));
            updaters.push_back(SceneObject::Create("Updater")->AddComponent<ActingUpdater>());
        }
        graphics[1]->onUpdate = [&] {
            for (const size_t i : test.leaving)
                DestroyImmediate(graphics[i]->sceneObject());
        };
        updaters[1]->onUpdate = [&] {
            for (const size_t i : test.leaving)
                DestroyImmediate(updaters[i]->sceneObject());
        };
        StepFrames();
        for (size_t i = 0; i < 4; ++i)
            if (std::ranges::find(test.leaving, i) == test.leaving.end()) {
                EXPECT_EQ(graphics[i]->updates, 1) << i;
                EXPECT_EQ(updaters[i]->ticks, 1) << i;
            }
        // A reference to a destroyed object tests false. Both lists lose the same indices, so
        // checking the graphic covers the updater too.
        for (size_t i = 0; i < 4; ++i)
            if (graphics[i]) {
                DestroyImmediate(graphics[i]->sceneObject());
                DestroyImmediate(updaters[i]->sceneObject());
            }
    }
}

TEST_F(VFXManagerTest, TheDistortionTargetOfAScreenWiderThanATextureStopsAtTheWidest) {
    StartScene();
    MakeDistortion();
    volume->distortionDownScaleFactor = 0;
    // With a factor of 0 the target would be as wide as the screen, 808 texels over the limit.
    // Each side is limited by itself, so the height stays 8.
    Screen::SetSize(Texture::MaxSize + 808, 8);
    StepFrames();
    EXPECT_EQ(VFXManager::Instance()->distortionTexture()->width(), Texture::MaxSize);
    EXPECT_EQ(VFXManager::Instance()->distortionTexture()->height(), 8);
}

TEST_F(VFXManagerTest, AGraphicOrUpdaterThatTakesThePipelineAwayEndsItsFrameQuietly) {
    // The frame loop fails the test on any error it catches.
    struct Case {
        const char* name;
        bool byGraphic, destroys;
    };
    for (const Case& test : {Case{"a graphic switches it off", true, false},
                             {"a graphic destroys it", true, true},
                             {"an updater switches it off", false, false},
                             {"an updater destroys it", false, true}}) {
        SCOPED_TRACE(test.name);
        // True in the first round and again in the third, after the second has destroyed the
        // pipeline. The other rounds go on with the one they find.
        if (!pipeline)
            StartScene();
        const Ref<SceneObject> canvas = MakeCanvas();
        const Ref<TickingGraphic> graphic = AddElement<TickingGraphic>(canvas, "Graphic");
        const Ref<ActingUpdater> updater = SceneObject::Create("Updater")->AddComponent<ActingUpdater>();
        const auto takeAway = [&] {
            if (test.destroys)
                DestroyImmediate(pipeline->sceneObject());
            else
                pipeline->setEnabled(false);
        };
        (test.byGraphic ? graphic->onUpdate : updater->onUpdate) = takeAway;
        StepFrames();
        EXPECT_EQ(graphic->updates, 1);
        // Switched on again, it goes on with its frames.
        if (!test.destroys) {
            pipeline->setEnabled(true);
            StepFrames();
            EXPECT_EQ(graphic->updates, 2);
            // Graphics are ticked before updaters. A graphic that switches the pipeline off ends
            // the frame before the updater's turn, leaving it only the second frame's tick; an
            // updater that does so has already had its first.
            EXPECT_EQ(updater->ticks, test.byGraphic ? 1 : 2);
        }
        DestroyImmediate(canvas);
        DestroyImmediate(updater->sceneObject());
    }
}

TEST_F(VFXManagerTest, ACanvasMeshShowsTheMeshAtAHundredTimesItsSize) {
    const Ref<SceneObject> canvas = MakeCanvas();
    const Ref<UltraCanvaseMesh> graphic = AddElement<UltraCanvaseMesh>(canvas, "Mesh");
    const Ref<Mesh> mesh = New<Mesh>();
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->setTriangles({0, 2, 1});
    graphic->mesh = mesh;
    graphic->setColor(Color::red());
    graphic->SetAllDirty();
    StepFrames();
    // The qualified name is needed because the class has a mesh member of its own, assigned above,
    // which hides the base's function for the built geometry.
    const UIMesh& built = graphic->Graphic::mesh();
    ASSERT_EQ(built.vertices.size(), 3u);
    EXPECT_EQ(built.vertices[1].position, Vector3(100, 0, 0));
    EXPECT_EQ(built.vertices[2].uv0, Vector2());
    EXPECT_EQ(built.vertices[0].color.r, 255);
    EXPECT_EQ(built.indices, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(graphic->mainTexture(), Texture2D::whiteTexture());

    Color stored = Color::red();
    // The setters return whether the value changed, and store it if so. That is why the same
    // texture given twice below yields true and then false.
    EXPECT_FALSE(UltraSetPropertyUtility::SetColor(stored, Color::red()));
    EXPECT_TRUE(UltraSetPropertyUtility::SetColor(stored, Color::blue()));
    Ref<Texture> texture;
    EXPECT_FALSE(UltraSetPropertyUtility::SetClass(texture, Ref<Texture>()));
    EXPECT_TRUE(UltraSetPropertyUtility::SetClass(texture, Ref<Texture>(Texture2D::whiteTexture())));
    EXPECT_FALSE(UltraSetPropertyUtility::SetClass(texture, Ref<Texture>(Texture2D::whiteTexture())));
}

} // namespace
} // namespace Vesk
