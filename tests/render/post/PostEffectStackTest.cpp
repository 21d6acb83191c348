/*
 * Checks the post effect stack from volumes to pixels. Tests put settings into volume profiles,
 * draw frames, and then read either the live settings that PostEffectManager blended or the
 * captured picture. Most of them build on one white main camera with a full pipeline, so that a
 * darkened, tinted or shifted pixel can only come from an effect. Later tests cover the lighter
 * pipelines, the bundles that create renderers on demand, the command buffers, and who owns
 * profiles and settings. Blending happens while a frame runs, so a changed volume shows up in the
 * live settings only after the next frame.
 */
#include "core/scene/ShaderUtils.h"
#include "platform/physics/PrimitiveColliders.h"
#include "render/RenderFixture.h"
#include "render/core/UltraRenderPipelineLightWeight.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/Bloom.h"
#include "render/post/Blur.h"
#include "render/post/ColorGrading.h"
#include "render/post/GlitchJitter.h"
#include "render/post/Grain.h"
#include "render/post/LineBlock.h"
#include "render/post/PostEffectManager.h"
#include "render/post/ToonAnimePostVolume.h"
#include "render/post/Vignette.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <functional>

namespace Vesk {
namespace {

using namespace Testing;

/// A global or local volume whose profile switches the vignette on at the given strength.
Ref<PostEffectVolume> VignetteVolume(float intensity, float priority = 0, bool isGlobal = true) {
    const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
    volume->isGlobal = isGlobal;
    volume->priority = priority;
    // AddSettings hands the effect back already enabled, so overriding the strength is enough for
    // the volume to count. A strength of 0 therefore gives a volume that leaves the picture alone,
    // and many tests below use one just to carry another effect in its profile.
    const Ref<PostEffectSettings> effect = volume->profile()->AddSettings("Vignette");
    static_cast<Vignette&>(*effect).vignetteIndensity.Override(intensity);
    return volume;
}

class PostEffectStackTest : public RenderFixture {
protected:
    void SetUp() override {
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::white());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
    }

    // These are the manager's blended settings, not those of a volume's profile. They hold the
    // result of the last frame, so a test has to draw one after each change before it reads them.
    static Ref<Vignette> Live() { return PostEffectManager::Instance()->GetSettings<Vignette>(); }
};

TEST_F(PostEffectStackTest, WithoutVolumesEveryEffectKeepsItsDefaultsAndThePictureIsUnchanged) {
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_FALSE(Live()->enabled.value);
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 0.2f);
    EXPECT_TRUE(Shows(picture, {0.02f, 0.02f}, Color::white()));
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::white()));
}

TEST_F(PostEffectStackTest, GlobalVolumesBlendByWeightInPriorityThenRegistrationOrder) {
    // The order of these two lines matters: low registers first and late second, which decides the
    // ties further down.
    const Ref<PostEffectVolume> low = VignetteVolume(2, 0);
    const Ref<PostEffectVolume> late = VignetteVolume(4, -1);
    Frame();
    // The volume of priority -1 blends first, then the one of priority 0 has the last word.
    EXPECT_TRUE(Live()->enabled.value);
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 2);

    low->weight = 0.5f;
    Frame();
    // Halfway from 4 to 2; the switch takes the target as soon as the factor is above 0.
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 3);

    // Equal priorities blend in the order the volumes registered, whatever their priorities were before: the later
    // one has the last word, as it has for a client that has only ever seen these priorities.
    late->priority = 0;
    // Both volumes now have full weight and the same priority, so the result is simply the
    // strength of the one that blends last: 4 from late.
    low->weight = 1;
    Frame();
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 4);
    const Ref<PostEffectVolume> newest = VignetteVolume(5, 0);
    Frame();
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 5);
    // Raising the priority moves the oldest volume behind the other two, so its 2 wins over 4 and
    // 5.
    low->priority = 3;
    Frame();
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 2);
    // Back among equals, low returns to its first place by registration and not to the end, so
    // newest wins again with 5. A sort that merely kept the previous frame's order would leave 2
    // here.
    low->priority = 0;
    Frame();
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 5);
    newest->setEnabled(false);

    // With the three volumes disabled nothing blends, and the live settings must fall back to off
    // and 0.2 instead of keeping the last result.
    low->setEnabled(false);
    late->setEnabled(false);
    Frame();
    EXPECT_FALSE(Live()->enabled.value);
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 0.2f);
}

TEST_F(PostEffectStackTest, ValuesThatAreNotANumberNeitherTakeOverNorSpoilTheBlend) {
    const Ref<SceneObject> player = SceneObject::Create("Player");
    player->transform()->setPosition({10, 0, 0});
    // Local volumes are measured from this transform. At x = 10 the player stands far outside the
    // box that the second case builds around the origin.
    pipeline->postEffectVolumeTrigger = player->transform();
    struct Case {
        const char* name;
        // The volumes are made by a function and not stored in the table, so that each case has
        // only its own volumes registered while it runs. A plain function pointer is enough
        // because the lambdas capture nothing.
        std::vector<Ref<PostEffectVolume>> (*make)();
        float expected;
    };
    const Case cases[] = {
        // It ranks lowest; the others still blend by their own priorities around it.
        {"priority",
         [] {
             // By priority the strengths blend as 1, 3, 5, so 5 is left. NaN compares false with
             // any number, so a bare less-than would treat the middle volume as equal to both
             // neighbours and could leave 5 and 3 in their registration order, ending at 3.
             return std::vector{VignetteVolume(5, 5), VignetteVolume(1, NAN), VignetteVolume(3, 1)};
         },
         5},
        // It counts as no soft edge, so a far player is outside the volume.
        {"blend distance",
         [] {
             const std::vector volumes{VignetteVolume(2, 0), VignetteVolume(4, 1, false)};
             volumes[1]->sceneObject()->AddComponent<BoxCollider>()->setSize({2, 2, 2});
             // The local volume has the higher priority, so a result of 4 instead of 2 would show
             // that the NaN distance let it in.
             volumes[1]->blendDistance = NAN;
             return volumes;
         },
         2},
    };
    for (const Case& c : cases) {
        const std::vector<Ref<PostEffectVolume>> volumes = c.make();
        Frame();
        EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, c.expected) << c.name;
        // Without this the volumes of one case would blend into the next.
        for (const Ref<PostEffectVolume>& volume : volumes)
            DestroyImmediate(volume->sceneObject());
    }
}

TEST_F(PostEffectStackTest, ValuesThatAreNotFiniteNeitherBlackenThePictureNorFloodTheLog) {
    // The volume gets a name of its own because the expected log lines contain it, which shows
    // that the message points to the right volume.
    const auto grading = [](const std::function<void(ColorGrading&)>& edit) {
        const Ref<PostEffectVolume> volume = SceneObject::Create("Dusk")->AddComponent<PostEffectVolume>();
        volume->isGlobal = true;
        edit(*volume->profile()->AddSettings<ColorGrading>());
        return volume;
    };
    struct Case {
        const char* name;
        std::function<Ref<PostEffectVolume>()> make;
        /// The one log line that names the mistake, over several frames.
        const char* logged;
    };
    const Case cases[] = {
        {"vignette strength", [] { return VignetteVolume(INFINITY); }, "Vignette of volume Volume"},
        {"exposure", [&] { return grading([](ColorGrading& g) { g.postExposure.Override(NAN); }); },
         "ColorGrading of volume Dusk"},
        {"colour filter", [&] { return grading([](ColorGrading& g) { g.colorFilter.Override(Color(1, NAN, 1, 1)); }); },
         "ColorGrading of volume Dusk"},
        {"curve key",
         [&] {
             return grading([](ColorGrading& g) {
                 g.gradingMode.Override(GradingMode::LowDefinitionRange);
                 const Ref<AnimationCurve> curve = New<AnimationCurve>(std::vector<Keyframe>{{0, 0}, {1, NAN}});
                 // Only the second key is bad, and it sits inside a curve inside the parameter, so
                 // a check of plain numbers alone would miss it.
                 g.masterCurve.Override(New<UltraSpline>(curve, 0.0f, false, Vector2(0, 1)));
             });
         },
         "ColorGrading of volume Dusk"},
    };
    for (const Case& c : cases) {
        // The capture starts before the volume is made, so a line logged at any point from there
        // on is counted.
        const LogCapture log;
        const Ref<PostEffectVolume> volume = c.make();
        // Three frames are drawn so that a message repeated per frame would be counted three times
        // and fail the check for exactly one. The grading cases allow a tolerance of 0.05, since
        // the picture may go through the grading with its other values.
        EXPECT_TRUE(Shows(Frame(3), {0.5f, 0.5f}, Color::white(), 0.05f)) << c.name;
        EXPECT_EQ(log.Count(c.logged), 1) << c.name << testing::PrintToString(log.lines());
        DestroyImmediate(volume->sceneObject());
    }
}

TEST_F(PostEffectStackTest, ParametersAVolumeDoesNotOverrideReturnTowardsTheDefault) {
    const Ref<PostEffectVolume> first = VignetteVolume(3, 0);
    static_cast<Vignette&>(*first->profile()->settings[0]).vignetteSharpness.Override(0.9f);
    const Ref<PostEffectVolume> second = VignetteVolume(3, 1);
    // The second volume does not override the sharpness, yet it still pulls it halfway from 0.9
    // towards the default 0.1, which gives 0.5. A blend that skipped parameters without an
    // override would stay at 0.9.
    second->weight = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(Live()->vignetteSharpness.value, 0.9f + (0.1f - 0.9f) * 0.5f);
}

TEST_F(PostEffectStackTest, LocalVolumeFadesInOverTwiceItsBlendDistance) {
    const Ref<PostEffectVolume> volume = VignetteVolume(4, 0, false);
    volume->sceneObject()->AddComponent<BoxCollider>()->setSize({2, 2, 2});
    volume->blendDistance = 1;
    const Ref<SceneObject> player = SceneObject::Create("Player");
    pipeline->postEffectVolumeTrigger = player->transform();

    struct Case {
        float x;
        float expected;
    };
    // The box ends at x = 1; the distance is halved before it is squared, so the edge reaches 2 further.
    for (const Case& c : {Case{0, 4}, Case{1, 4}, Case{2, 0.2f + (4 - 0.2f) * 0.75f}, Case{4, 0.2f}}) {
        // At x = 2 the player is 1 away from the box. Half of that squared is 0.25, against a
        // squared blend distance of 1, so the factor is 0.75 and the strength 0.2 + 3.8 * 0.75 =
        // 3.05. At x = 4 the distance 3 gives 2.25, which is past 1, and the default stays.
        player->transform()->setPosition({c.x, 0, 0});
        Frame();
        EXPECT_NEAR(Live()->vignetteIndensity.value, c.expected, 1e-5f) << "at x = " << c.x;
    }
    // Outside it the volume does not count, and without a trigger only global volumes do.
    player->transform()->setPosition({5, 0, 0});
    Frame();
    EXPECT_FALSE(Live()->enabled.value);
    pipeline->postEffectVolumeTrigger = nullptr;
    // The player now stands inside the box, so only the missing trigger can keep the local volume
    // out.
    player->transform()->setPosition({0, 0, 0});
    Frame();
    EXPECT_FALSE(Live()->enabled.value);

    // A trigger whose object is gone counts as none: the frames go on with the global volumes.
    pipeline->postEffectVolumeTrigger = player->transform();
    // The global volume has the lower priority, so the local one would have the last word with 4
    // if the destroyed player, last seen inside the box, still counted.
    VignetteVolume(2, -1);
    DestroyImmediate(player);
    Frame();
    EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 2);
}

TEST_F(PostEffectStackTest, VignetteDarkensTheCornersAndTheGlobalSwitchRemovesIt) {
    VignetteVolume(3);
    const Ref<Texture2D> dark = Frame(2);
    EXPECT_TRUE(Shows(dark, {0.5f, 0.5f}, Color::white()));
    const Color corner = dark->GetPixelBilinear(0.02f, 0.02f);
    EXPECT_LT(corner.r, 0.3f);
    // The picture must grow darker towards the corner, which a uniformly darkened one would not
    // do.
    EXPECT_GT(dark->GetPixelBilinear(0.3f, 0.5f).r, corner.r);

    // Under the global limits only the cameras that the quality volume names render into the shared target.
    volume->cameraOverrideInRPNames = {"Main Camera"};
    pipeline->useGlobalLimit = true;
    // The limit lives in the manager and the volume stays as it is, so lifting the limit below
    // brings the vignette back without a new override.
    PostEffectManager::Instance()->SetPostEffectGlobalLimitState("Vignette", false);
    EXPECT_TRUE(Shows(Frame(2), {0.02f, 0.02f}, Color::white()));
    PostEffectManager::Instance()->SetPostEffectGlobalLimitState("Vignette", true);
    const Ref<Texture2D> again = Frame(2);
    EXPECT_TRUE(Live()->enabled.value);
    EXPECT_LT(again->GetPixelBilinear(0.02f, 0.02f).r, 0.3f);
}

TEST_F(PostEffectStackTest, TheFirstFrameAfterTheStackIsEnabledAgainBlendsTheVolumes) {
    VignetteVolume(3);
    Frame(2);
    // A frame in which no camera renders into the pipeline prepares the stack but draws nothing.
    const Ref<UltraCameraData> data = pipeline->sceneObject()->GetComponent<UltraCameraData>();
    data->overrideInUltraRP = false;
    Frame();
    data->overrideInUltraRP = true;
    // Off and on again with no frame in between: enabling has to leave the stack ready to blend
    // although it was last prepared without being drawn.
    pipeline->setEnabled(false);
    pipeline->setEnabled(true);
    // Exactly one frame is drawn, since a second one would hide a stack that catches up a frame
    // late.
    const Ref<Texture2D> first = Frame();
    EXPECT_TRUE(Live()->enabled.value);
    EXPECT_LT(first->GetPixelBilinear(0.02f, 0.02f).r, 0.3f);
}

TEST_F(PostEffectStackTest, TheFirstFrameAfterTheMainCameraComesBackShowsTheVolumesOfThatFrame) {
    const Ref<Camera> camera = pipeline->sceneObject()->GetComponent<Camera>();
    const Ref<UltraCameraData> data = pipeline->sceneObject()->GetComponent<UltraCameraData>();
    struct Away {
        const char* name;
        // True takes the camera away and false brings it back, so the lambdas negate the argument
        // for the switches they set.
        std::function<void(bool)> set;
    };
    const Away ways[] = {
        {"out of the pipeline", [&](bool away) { data->overrideInUltraRP = !away; }},
        {"camera switched off", [&](bool away) { camera->setEnabled(!away); }},
        {"camera data switched off", [&](bool away) { data->setEnabled(!away); }},
    };
    for (const Away& way : ways) {
        const Ref<PostEffectVolume> volume = VignetteVolume(2);
        Frame(2);
        ASSERT_FLOAT_EQ(Live()->vignetteIndensity.value, 2) << way.name;
        // The stack is prepared but not drawn while the camera is away, and the volumes change meanwhile.
        way.set(true);
        Frame(2);
        // The change falls between frames in which the camera is away. If the stack kept the
        // values it had prepared earlier, the first frame after the return would still show 2.
        static_cast<Vignette&>(*volume->profile()->settings[0]).vignetteIndensity.Override(0.5f);
        Frame();
        way.set(false);
        Frame();
        EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 0.5f) << way.name;
        // Removing the volume also prepares the next way: the check below makes sure that it
        // starts from the defaults.
        SceneObject::DestroyImmediate(volume->sceneObject());
        Frame();
        EXPECT_FALSE(Live()->enabled.value) << way.name;
    }
}

TEST_F(PostEffectStackTest, GrainScalesThePictureByItsTiledPattern) {
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    // A 2 by 1 pattern, black then white, tiled once over the screen: the left half goes dark, the right stays.
    const Ref<Texture2D> pattern = New<Texture2D>(2, 1);
    pattern->SetPixel(0, 0, Color::black());
    pattern->SetPixel(1, 0, Color::white());
    // Point filtering keeps the two texels apart. Stretched over the screen with smooth filtering,
    // they would form a ramp and the samples at 0.25 and 0.75 would be less distinct.
    pattern->filterMode = FilterMode::Point;
    pattern->Apply();
    Grain& grain = static_cast<Grain&>(*global->profile()->AddSettings("Grain"));
    grain.grainTex.Override(pattern);
    // The screen is 64 by 32 pixels and the pattern 2 by 1, so the factors give 64 / 2 * 2 / 64 =
    // 1 repeat across and 32 / 1 * 1 / 32 = 1 repeat up.
    grain.grainTexTileX.Override(2.0f / 64);
    grain.grainTexTileY.Override(1.0f / 32);
    grain.intensity.Override(0.5f);
    const Ref<Texture2D> picture = Frame(2);
    // At intensity 0.5 a black texel takes away half of the white, leaving 0.5, while a white
    // texel takes away nothing.
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color(0.5f, 0.5f, 0.5f), 0.05f));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
}

TEST_F(PostEffectStackTest, GlitchJitterSplitsTheColoursAtAnEdge) {
    // Black on the left half, white on the right.
    MakeSquare({-1, 0, 0}, 2, Color::black());
    const Ref<Texture2D> before = Frame(2);
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    GlitchJitter& glitch = static_cast<GlitchJitter&>(*global->profile()->AddSettings("GlitchJitter"));
    glitch.RGBSplit.Override(4);
    glitch.amount.Override(1);
    glitch.speed.Override(0);
    const Ref<Texture2D> after = Frame(2);
    int fringes = 0;
    for (int y = 0; y < after->height(); ++y)
        for (int x = 0; x < after->width(); ++x) {
            const Color c = after->GetPixel(x, y);
            // The scene is black and white, so red and blue are equal wherever they are read from
            // the same place. A difference above 0.5 appears only where the two were taken from
            // opposite sides of the edge.
            if (std::abs(c.r - c.b) > 0.5f)
                ++fringes;
        }
    // More pixels than there are rows means that the fringe is on average wider than one pixel per
    // row.
    EXPECT_GT(fringes, after->height());
    EXPECT_FALSE(Shows(before, {0.5f, 0.5f}, Color::red()));
}

TEST_F(PostEffectStackTest, LineBlocksInvertBandsOfRowsThatChangeEverySixthFrame) {
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    LineBlock& blocks = static_cast<LineBlock&>(*global->profile()->AddSettings("LineBlock"));
    blocks.lineBlockFade.Override(1);
    blocks.lineBlockMaxWidth.Override(0);
    // Which rows are inverted, frame by frame: on white, an inverted row is black.
    auto bands = [] {
        // Captures the frame just stepped without drawing another, so that the entries in frames
        // follow each other one by one.
        const Ref<Texture2D> picture = Graphics::Capture();
        std::vector<bool> rows;
        for (int y = 0; y < picture->height(); ++y)
            rows.push_back(picture->GetPixel(32, y).r < 0.5f);
        return rows;
    };
    std::vector<std::vector<bool>> frames;
    for (int i = 0; i < 13; ++i) {
        StepFrames(1);
        frames.push_back(bands());
    }
    for (const std::vector<bool>& rows : frames) {
        // The rows are counted without asking whether they touch, because bands may fall next to
        // each other or overlap. Overlapping is also why fewer than three are accepted.
        const auto dark = std::count(rows.begin(), rows.end(), true);
        // One to three bands of one row each, since a widest band below 1 still draws one row.
        EXPECT_GE(dark, 1);
        EXPECT_LE(dark, 3);
    }
    // At the default speed the bands stay for six frames.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(frames[size_t(i)], frames[1]) << "frame " << i;
}

TEST_F(PostEffectStackTest, ToonOverlayLightsTheTopAndDarkensTheBottomAfterTransparentGeometry) {
    // The grey square covers the whole screen. Grey leaves room for both brightening and
    // darkening, which the white background would not.
    MakeSquare({0, 0, 0}, 8, Color(0.5f, 0.5f, 0.5f));
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    ToonAnimePostVolume& toon =
        static_cast<ToonAnimePostVolume&>(*global->profile()->AddSettings("ToonAnimePostVolume"));
    toon.intensity.Override(1);
    // Only the top band is set here; the bottom one darkens with its default strength. For the
    // top, 0.5 of the tint (1, 0.5, 0) on grey gives (1, 0.75, 0.5), and the sample just below the
    // edge gets slightly less.
    toon.topLightEffectIntensity.Override(0.5f);
    toon.topLightTintColor.Override(Color(1, 0.5f, 0));
    const Ref<Texture2D> picture = Frame(2);
    // The top band adds half the orange tint at the very top; the bottom goes to black; the middle stays.
    EXPECT_TRUE(Shows(picture, {0.5f, 0.99f}, Color(0.98f, 0.73f, 0.5f), 0.05f));
    EXPECT_TRUE(Shows(picture, {0.5f, 0.01f}, Color::black(), 0.05f));
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color(0.5f, 0.5f, 0.5f), 0.05f));

    // With its strength at 0 the bottom must return to the grey of the square, which shows that
    // the two bands are controlled separately.
    toon.bottomDarkenEffectIntensity.Override(0);
    EXPECT_TRUE(Shows(Frame(2), {0.5f, 0.01f}, Color(0.5f, 0.5f, 0.5f), 0.05f));
}

TEST_F(PostEffectStackTest, AToonOverlayWithoutItsShaderIsLeftOutAndThePictureStays) {
    MakeSquare({0, 0, 0}, 8, Color(0.5f, 0.5f, 0.5f));
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    static_cast<ToonAnimePostVolume&>(*global->profile()->AddSettings("ToonAnimePostVolume")).intensity.Override(1);
    const std::string shader(UltraRuntimeUtilities::toonAnimPostVolumeShaderName);
    // Replaces the shader lookup so that it fails for the toon shader alone; other names go on to
    // the real lookup, so the rest of the pipeline still draws.
    ShaderUtils::SetShaderFind(
        [shader](const std::string& name) { return name == shader ? nullptr : Shader::Find(name); });
    const LogCapture log;
    const Ref<Texture2D> picture = Frame();
    // The replacement is static state that would outlive this test, so it is cleared as soon as
    // the one frame is drawn.
    ShaderUtils::SetShaderFind({});
    EXPECT_EQ(log.Count("Invalid shader (" + shader + ")"), 1);
    // These are the heights at which the overlay would brighten, leave and darken the picture, so
    // grey in all three places means that none of it was drawn.
    for (const Vector2 at : {Vector2(0.5f, 0.99f), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.01f)})
        EXPECT_TRUE(Shows(picture, at, Color(0.5f, 0.5f, 0.5f), 0.05f)) << at.y;
}

TEST_F(PostEffectStackTest, BlurSoftensAnEdgeWhateverItsIterationCount) {
    // Black on the left half, white on the right: the blur makes grey across the edge.
    MakeSquare({-1, 0, 0}, 2, Color::black());
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    Blur& blur = static_cast<Blur&>(*global->profile()->AddSettings("Blur"));
    blur.radius.Override(2);
    // An ordinary count, one below the smallest useful count, and one far past the largest
    // pyramid.
    for (const int iterations : {2, 0, 40}) {
        blur.iterations.Override(iterations);
        const Ref<Texture2D> picture = Frame(2);
        // Pixel 32 of 64 is the first one right of the edge and would be white without the blur.
        // Below 0.9 means that black reached it, and above 0.1 that it did not simply turn black.
        const float edge = picture->GetPixel(32, 16).r;
        EXPECT_GT(edge, 0.1f) << iterations;
        EXPECT_LT(edge, 0.9f) << iterations;
        // A count past the pyramid is clamped to 16 levels, which on this screen blur everything into one grey.
        if (iterations <= 2)
            EXPECT_LT(picture->GetPixel(2, 16).r, 0.2f) << iterations;
    }
}

TEST_F(PostEffectStackTest, EachStepOfTheStackIsAProfilerSampleAndTheProjectionIsLeftUnjittered) {
    const Ref<PostEffectVolume> global = VignetteVolume(0);
    static_cast<Bloom&>(*global->profile()->AddSettings("Bloom")).intensity.Override(1);
    global->profile()->AddSettings("Blur");
    static_cast<ToonAnimePostVolume&>(*global->profile()->AddSettings("ToonAnimePostVolume")).intensity.Override(1);
    Frame();
    const Ref<Camera> camera = pipeline->context()->mainRenderCameraData->renderCamera();
    camera->usePhysicalProperties = true;
    // This matrix is planted so that the comparison at the end shows the next frame setting it
    // anew from the projection.
    camera->setNonJitteredProjectionMatrix(Matrix4x4::identity());
    Frame();

    // The samples that each buffer opens, in order; every one is closed again.
    auto samples = [](const CommandBuffer& buffer) {
        std::vector<int> opened;
        int open = 0;
        for (const Command& command : buffer.commands())
            if (const auto* sample = std::get_if<Commands::Sample>(&command)) {
                if (sample->begins)
                    opened.push_back(sample->nameId);
                // A begin counts one up and an end one down, so a sum of 0 means that as many
                // samples were closed as opened.
                open += sample->begins ? 1 : -1;
            }
        EXPECT_EQ(open, 0) << buffer.name;
        return opened;
    };
    // Commands store names as property ids, so the expected names are turned into ids through the
    // same function before they are compared.
    auto ids = [](std::initializer_list<std::string_view> names) {
        std::vector<int> result;
        for (const std::string_view name : names)
            result.push_back(Shader::PropertyToID(name));
        return result;
    };
    UltraCameraData& data = *pipeline->context()->mainRenderCameraData;
    // The custom overlay is recorded in a buffer of its own, and the built-in effects in the one
    // for the final blit. This list is compared in full, while the other is only searched for an
    // ordered subsequence.
    EXPECT_EQ(samples(*data.ultraRPAfterAlpha()), ids({"AfterAlphaOnly", "ToonAnimPostStack"}));
    const std::vector<int> last = samples(*data.ultraRPFinalBlit());
    const std::vector<int> stack = ids({"BuiltinStack", "BloomPyramid", "BlurPyramid", "BuiltinStack-OutPutBlit"});
    // In this order, with the monitors' and other passes' samples around them.
    auto next = last.begin();
    for (const int id : stack)
        next = std::find(next, last.end(), id);
    EXPECT_NE(next, last.end());
    EXPECT_EQ(camera->nonJitteredProjectionMatrix(), camera->projectionMatrix());
}

TEST_F(PostEffectStackTest, TemporariesTakeTheCamerasSizeUnlessOverriddenFromABufferOrThePool) {
    PostEffectRenderContext context;
    context.setContextCamera(MakeCamera("Other", Color::black()));
    ASSERT_EQ(context.width, 64);
    CommandBuffer buffer;
    // This overload only records a request under the id 7. The last argument overrides the width
    // with 16, and the height, left out, stays at the camera's 32.
    context.GetScreenSpaceTemporaryRT(buffer, 7, 0, RenderTextureFormat::ARGBHalf, RenderTextureReadWrite::Linear,
                                      FilterMode::Point, 16);
    const auto& requested = std::get<Commands::GetTemporary>(buffer.commands().at(0));
    EXPECT_EQ(requested.id, 7);
    EXPECT_EQ(requested.filter, FilterMode::Point);

    // This overload takes a texture from the pool at once and not through a buffer, so the caller
    // has to give it back, as the end of the test does.
    const Ref<RenderTexture> pooled = context.GetScreenSpaceTemporaryRT(
        0, RenderTextureFormat::ARGBHalf, RenderTextureReadWrite::Linear, FilterMode::Point, 16);
    for (const RenderTextureDescriptor& made : {requested.descriptor, pooled->descriptor()}) {
        EXPECT_EQ(made.width, 16);
        EXPECT_EQ(made.height, 32);
        EXPECT_EQ(made.colorFormat, RenderTextureFormat::ARGBHalf);
        // Linear read and write must come out as a descriptor without sRGB conversion.
        EXPECT_FALSE(made.sRGB);
    }
    EXPECT_EQ(pooled->filterMode, FilterMode::Point);
    RenderTexture::ReleaseTemporary(pooled);
}

TEST_F(PostEffectStackTest, BundlesHandOutTheirSettingsAndRendererOnlyAsTheirOwnEffect) {
    Frame();
    PostEffectManager& manager = *PostEffectManager::Instance();
    PostEffectBundle& bundle = manager.GetBundle("Vignette");
    EXPECT_EQ(bundle.CastSettings<Vignette>(), Live());
    EXPECT_THROW(bundle.CastSettings<Bloom>(), ArgumentError);
    // An effect that was never on has no renderer yet.
    EXPECT_EQ(bundle.CastRenderer<VignetteRenderer>(), nullptr);
    // Asking for the renderer creates it, whereas CastRenderer only looks. The wrong type throws
    // below, but a renderer that does not exist yet was merely null above.
    bundle.renderer();
    EXPECT_NE(bundle.CastRenderer<VignetteRenderer>(), nullptr);
    EXPECT_THROW(bundle.CastRenderer<BloomRenderer>(), ArgumentError);

    // The state is set through the type and read through the name, then the other way round, so
    // both forms must reach the same bundle.
    manager.SetPostEffectGlobalLimitState<Vignette>(false);
    EXPECT_FALSE(manager.GetPostEffectGlobalLimitState("Vignette"));
    manager.SetPostEffectGlobalLimitState("Vignette", true);
    EXPECT_TRUE(manager.GetPostEffectGlobalLimitState<Vignette>());
}

/// Draws nothing, and fails to start while told to.
class FailingRenderer final : public PostEffectRendererOf<Vignette> {
public:
    // Static because the bundle creates the renderers itself through a factory, so a test has no
    // instance to configure beforehand.
    static inline bool fails = true;
    static inline int inits = 0;
    void Init() override {
        if (fails)
            throw Error("no start");
        // Counted only after the throw, so this is the number of successful starts and not of
        // attempts.
        ++inits;
    }
    void Render(PostEffectRenderContext&) override {}
};

TEST(PostEffectBundleTest, ARendererThatFailsToStartIsMadeAgainOnTheNextUse) {
    // The statics keep their values between tests and repeated runs, so they are set here.
    FailingRenderer::fails = true;
    FailingRenderer::inits = 0;
    const PostEffectAttributes attribute([] { return std::unique_ptr<PostEffectRenderer>(new FailingRenderer()); },
                                         "Failing", true);
    // Settings of another effect are refused before a renderer is kept.
    PostEffectBundle mismatched(attribute, New<Bloom>());
    // The renderer belongs to Vignette and the settings to Bloom. Init would throw a plain Error
    // at this point, so getting ArgumentError shows that the settings are checked before the
    // renderer starts.
    EXPECT_THROW(mismatched.renderer(), ArgumentError);
    EXPECT_FALSE(mismatched.hasRenderer());

    // A factory may return null, and that is reported as an error of its own instead of being
    // started or kept.
    PostEffectBundle unmade({[] { return std::unique_ptr<PostEffectRenderer>(); }, "Unmade", true}, New<Vignette>());
    EXPECT_THROW(unmade.renderer(), MissingObjectError);

    PostEffectBundle bundle(attribute, New<Vignette>());
    EXPECT_THROW(bundle.renderer(), Error);
    EXPECT_FALSE(bundle.hasRenderer());
    FailingRenderer::fails = false;
    // The failed renderer was dropped, so this call makes and starts a new one. Had the bundle
    // kept it, this would return a renderer that never started, and inits would stay at 0.
    bundle.renderer();
    EXPECT_EQ(FailingRenderer::inits, 1);
    EXPECT_NE(bundle.CastRenderer<FailingRenderer>(), nullptr);
}

// Kept apart from PostEffectStackTest, whose SetUp already puts a full pipeline on a camera of its
// own.
class PostEffectLightWeightTest : public RenderFixture {};

TEST_F(PostEffectLightWeightTest, TheLightPipelineGetsItsEffectsBackIntoItsColourTarget) {
    const Ref<Camera> camera = MakeCamera("Light", Color::white());
    camera->sceneObject()->AddComponent<UltraCameraData>();
    const Ref<UltraRenderPipelineLightWeight> light =
        camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    light->postEffectWeight = 1;
    VignetteVolume(3);
    StepFrames(2);
    const Ref<Texture2D> picture = Graphics::Capture();
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::white()));
    EXPECT_LT(picture->GetPixelBilinear(0.02f, 0.02f).r, 0.3f);
}

TEST_F(PostEffectLightWeightTest, TheVeryLightPipelineHandsItsContextToTheEffectManagers) {
    const Ref<Camera> camera = MakeCamera("Light", Color::white());
    camera->sceneObject()->AddComponent<UltraCameraData>();
    const Ref<UltraRenderPipelineVeryLightWeight> light =
        camera->sceneObject()->AddComponent<UltraRenderPipelineVeryLightWeight>();
    light->postEffectWeight = 1;
    VignetteVolume(3);
    StepFrames(2);
    const Ref<Texture2D> picture = Graphics::Capture();
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::white()));
    EXPECT_LT(picture->GetPixelBilinear(0.02f, 0.02f).r, 0.3f);

    // Disabling the component must also disable the shared manager, and one frame later the corner
    // is white again although the volume still exists.
    light->setEnabled(false);
    EXPECT_FALSE(PostEffectManager::Instance()->enabled());
    EXPECT_TRUE(Shows(Frame(), {0.02f, 0.02f}, Color::white()));
}

TEST_F(PostEffectStackTest, ProfilesHoldOneSettingsObjectOfEachEffect) {
    const Ref<PostEffectProfile> profile = New<PostEffectProfile>();
    const Ref<PostEffectSettings> added = profile->AddSettings("Vignette");
    EXPECT_TRUE(added->enabled.value);
    // A duplicate is refused whether it comes by name or as an object, and so is an unknown name.
    // The size checked below shows that no refused call left an entry behind.
    EXPECT_THROW(profile->AddSettings("Vignette"), ArgumentError);
    EXPECT_THROW(profile->AddSettings(New<Vignette>()), ArgumentError);
    EXPECT_THROW(profile->AddSettings("NoSuchEffect"), ArgumentError);
    EXPECT_EQ(profile->settings.size(), 1u);
    EXPECT_THROW(PostEffectManager::Instance()->SetPostEffectGlobalLimitState("NoSuchEffect", false), ArgumentError);

    // A copy is deep: its parameters are its own.
    const Ref<Vignette> copy = Ref<Vignette>(dynamic_cast<Vignette*>(added->Copy().get()));
    copy->vignetteIndensity.Override(5);
    EXPECT_FLOAT_EQ(static_cast<Vignette&>(*added).vignetteIndensity.value, 0.2f);
    // The parameter list holds pointers to members. In a copy they must point into the copy, or a
    // blend that walks the list would write to the original.
    EXPECT_EQ(copy->parameters()[1], &copy->vignetteIndensity);
}

TEST_F(PostEffectStackTest, AQuickVolumeThatCannotTakeItsSettingsLeavesNothingBehind) {
    const auto vignette = [](float intensity) {
        const Ref<Vignette> effect = New<Vignette>();
        // Settings made directly are not enabled the way AddSettings enables them, so the switch
        // is overridden by hand.
        effect->enabled.Override(true);
        effect->vignetteIndensity.Override(intensity);
        return Ref<PostEffectSettings>(effect);
    };
    struct Case {
        std::vector<Ref<PostEffectSettings>> settings;
        // Empty means that the call has to succeed.
        std::string error;
    };
    // In both failing cases the first entry is good, so the error can come up after part of the
    // volume has been built, and that part has to be undone.
    const Case cases[] = {{{vignette(3), vignette(4)}, "Effect already exists in the stack"},
                          {{vignette(3), nullptr}, "No settings"},
                          {{New<Bloom>(), vignette(3)}, ""}};
    for (const Case& test : cases) {
        const auto made = [&] { return PostEffectManager::Instance()->QuickVolume(2, test.settings); };
        if (test.error.empty()) {
            const Ref<PostEffectVolume> volume = made();
            EXPECT_TRUE(volume->isGlobal);
            EXPECT_EQ(volume->profile()->settings, test.settings);
            Frame();
            EXPECT_FLOAT_EQ(Live()->vignetteIndensity.value, 3);
            // The successful volume is not destroyed, which works only because this case is the
            // last. A failing case after it would still find the volume registered.
            continue;
        }
        try {
            made();
            ADD_FAILURE() << test.error;
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(test.error));
        }
        // Nothing may remain in the manager's list, in the scene or in the next blend.
        EXPECT_TRUE(PostEffectManager::Instance()->volumes().empty()) << test.error;
        EXPECT_FALSE(SceneObject::Find("Quick Volume")) << test.error;
        Frame();
        EXPECT_FALSE(Live()->enabled.value) << test.error;
    }
}

TEST_F(PostEffectStackTest, DestroyedProfileEntriesAreSkipped) {
    const Ref<PostEffectVolume> volume = VignetteVolume(3);
    // The profile's list still holds the destroyed object, so blending has to step over it until
    // RemoveMissing takes the entry out.
    EngineObject::DestroyImmediate(volume->profile()->settings[0]);
    Frame();
    EXPECT_FALSE(Live()->enabled.value);
    volume->profile()->RemoveMissing();
    EXPECT_TRUE(volume->profile()->settings.empty());
}

TEST_F(PostEffectStackTest, DestroyingAVolumeTakesItsOwnProfileAndLeavesASharedOne) {
    const Ref<PostEffectVolume> own = VignetteVolume(3);
    // The references are taken beforehand to observe the outcome: a Ref to a destroyed object
    // tests false.
    const Ref<PostEffectProfile> ownProfile = own->profile();
    const Ref<PostEffectSettings> ownEffect = ownProfile->settings[0];
    const Ref<PostEffectVolume> shared = SceneObject::Create("Shared")->AddComponent<PostEffectVolume>();
    shared->sharedProfile = New<PostEffectProfile>();
    const Ref<SceneObject> sharedObject = shared->sceneObject();

    UltraRuntimeUtilities::DestroyPostEffectVolume(own, true, true);
    // The same flag that destroyed the first volume's own profile must spare a shared one, which
    // other volumes may use. With the last flag false the scene object stays and only the
    // component goes.
    UltraRuntimeUtilities::DestroyPostEffectVolume(shared, true, false);
    EXPECT_FALSE(ownProfile);
    EXPECT_FALSE(ownEffect);
    EXPECT_TRUE(shared->sharedProfile);
    EXPECT_TRUE(sharedObject);
    EXPECT_FALSE(shared);
    EXPECT_TRUE(PostEffectManager::Instance()->volumes().empty());
    Frame();
    EXPECT_FALSE(Live()->enabled.value);

    EXPECT_TRUE(UltraRuntimeUtilities::GetAttribute("Vignette").builtinEffect);
    EXPECT_FALSE(UltraRuntimeUtilities::GetAttribute("ToonAnimePostVolume").builtinEffect);
    EXPECT_THROW(UltraRuntimeUtilities::GetAttribute("NoSuchEffect"), ArgumentError);
}

TEST_F(PostEffectStackTest, EachEffectCarriesItsAttributeAndCustomOnesAreListedByTheirEvent) {
    std::vector<std::string> names;
    for (const PostEffectTypes::Entry& type : PostEffectTypes::All()) {
        names.push_back(type.name);
        const PostEffectAttributes& attribute = type.attribute;
        EXPECT_EQ(attribute.menuItem, "UltraRenderPost/" + type.name);
        EXPECT_TRUE(attribute.allowInSceneView) << type.name;
        EXPECT_EQ(attribute.builtinEffect, type.name != "ToonAnimePostVolume") << type.name;
        EXPECT_EQ(attribute.eventType, PostEffectEvent::AfterAlpha) << type.name;
    }
    // The types are listed in alphabetical order, and a new effect has to be added here too.
    EXPECT_THAT(names, testing::ElementsAre("Bloom", "Blur", "ColorGrading", "DepthOfField", "DirectionalOcclusion",
                                            "GlitchJitter", "Grain", "LineBlock", "ToonAnimePostVolume", "Vignette"));

    // Naming an event makes the effect a custom one. The constructor without an event makes it
    // built in and leaves the event at 0.
    const PostEffectAttributes custom({}, PostEffectEvent::AfterStack, "Custom", false);
    EXPECT_FALSE(custom.builtinEffect);
    EXPECT_EQ(custom.eventType, PostEffectEvent::AfterStack);
    EXPECT_FALSE(custom.allowInSceneView);
    const PostEffectAttributes builtin({}, "Builtin", true);
    EXPECT_TRUE(builtin.builtinEffect);
    EXPECT_EQ(int(builtin.eventType), 0);
    EXPECT_TRUE(PostEffectEventComparer::Equals(PostEffectEvent::BeforeStack, PostEffectEvent::BeforeStack));
    EXPECT_FALSE(PostEffectEventComparer::Equals(PostEffectEvent::AfterAlpha, PostEffectEvent::AfterStack));
    EXPECT_EQ(PostEffectEventComparer::GetHashCode(PostEffectEvent::AfterStack), 2);

    Frame();
    PostEffectManager& manager = *PostEffectManager::Instance();
    // There is one list per event even where it is empty, and built-in effects appear in none of
    // them.
    ASSERT_EQ(manager.sortedBundles.size(), 3u);
    const std::vector<SerializedBundleRef>& afterAlpha = *manager.sortedBundles.at(PostEffectEvent::AfterAlpha);
    ASSERT_EQ(afterAlpha.size(), 1u);
    EXPECT_EQ(afterAlpha[0].assemblyQualifiedName, "ToonAnimePostVolume");
    // The entry points at the manager's own bundle, not at a copy, so both see the same settings
    // and renderer.
    EXPECT_EQ(afterAlpha[0].bundle, &manager.GetBundle("ToonAnimePostVolume"));
    EXPECT_TRUE(manager.sortedBundles.at(PostEffectEvent::BeforeStack)->empty());
    EXPECT_TRUE(manager.sortedBundles.at(PostEffectEvent::AfterStack)->empty());
}

TEST_F(PostEffectStackTest, AnEffectDrawnIntoATemporaryHandsItOnAsTheSource) {
    VignetteVolume(3);
    Frame();
    PostEffectManager& manager = *PostEffectManager::Instance();
    // Held by reference, so that the checks below see what RenderEffect changes in it, while the
    // destination is copied for comparison.
    const PostEffectRenderContext& context = manager.postContext();
    const RenderTargetId destination = context.destination;
    const size_t recorded = context.command->commands().size();
    // Bloom is not on, so it records nothing and returns -1.
    EXPECT_EQ(manager.RenderEffect<Bloom>(true), -1);
    EXPECT_EQ(context.command->commands().size(), recorded);

    // With true the effect draws into a new temporary and returns its id. That texture becomes the
    // source for whatever is drawn next, and the destination is the old one again.
    const int temporary = manager.RenderEffect<Vignette>(true);
    ASSERT_GE(temporary, 0);
    EXPECT_EQ(context.source, RenderTargetId(temporary));
    EXPECT_EQ(context.destination, destination);
    EXPECT_EQ(std::get<Commands::GetTemporary>(context.command->commands().at(recorded)).id, temporary);
    // With false the effect draws straight into the destination. It needs no temporary and also
    // returns -1, so that value alone does not tell whether anything was drawn.
    EXPECT_EQ(manager.RenderEffect<Vignette>(false), -1);
    // The temporary outlives the call because a later effect reads it, so releasing it is up to
    // the caller.
    context.command->ReleaseTemporaryRT(temporary);
}

} // namespace
} // namespace Vesk
