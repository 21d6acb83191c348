/*
 * Checks colour grading from its arithmetic up to the finished picture. The first tests call the
 * tone curve and the colour helpers directly, with no scene. The later ones render coloured
 * squares, first plain and then with a grading volume, and compare the same places in both
 * pictures. A test overrides settings on the volume's profile, renders, and then reads pixels or
 * the values that the render left in the baker and uber sheets, so those reads must follow a Frame
 * call. Overrides persist from one render to the next, so a control is put back before another is
 * tried.
 */
#include "render/post/ColorGrading.h"

#include "platform/physics/PrimitiveColliders.h"
#include "render/RenderFixture.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectManager.h"
#include "render/post/UltraColorUtilities.h"
#include "support/LogCapture.h"

#include <cmath>

namespace Vesk {
namespace {

using namespace Testing;

// Eval takes x as it comes and the curve stores its own points divided by whitePoint. That is why
// the test passes whitePoint itself to Eval, but expects x0 already divided.
TEST(UltraHableCurveTest, DefaultControlsGiveAPlainToeAndReachOneAtTheWhitePoint) {
    UltraHableCurve curve;
    curve.Init(0, 0.5f, 0, 0.5f, 0, 1);
    // The toe length of 0.5 goes through a power before it is halved: 0.5 to the 2.2 is about
    // 0.2176, so x0 is about 0.1088. Divided by the white point of 1.4142, the stored value is
    // about 0.0769.
    const float x0 = std::pow(0.5f, 2.2f) * 0.5f;
    // The fourth control counts stops past 1, so 0.5 gives 2 to the power 0.5, about 1.4142.
    EXPECT_NEAR(curve.whitePoint, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(curve.x0, x0 / curve.whitePoint, 1e-6f);
    // The toe starts at the origin, the middle is linear with y0 = x0, and there is no overshoot.
    EXPECT_NEAR(curve.Eval(0), 0, 1e-6f);
    EXPECT_NEAR(curve.Eval(curve.whitePoint), 1, 1e-4f);
    EXPECT_NEAR(curve.segments[2].offsetX, 1, 1e-6f);
    const UltraHableCurve::Uniforms uniforms = curve.uniforms();
    EXPECT_FLOAT_EQ(uniforms.curve.x, curve.inverseWhitePoint);
    EXPECT_FLOAT_EQ(uniforms.midSegmentB.y, 1);
    // Without shoulder strength the middle runs straight up to 1, and the curve holds 1 from there on.
    float last = -1;
    // The loop ends short of 1 because the curve is flat from there on, where a strict rise would
    // fail. Of the later points, 1.2 lies between the end of the rise and the white point, and 3
    // lies past the white point.
    for (float x = 0; x < 0.95f; x += 0.05f) {
        EXPECT_GT(curve.Eval(x), last) << x;
        last = curve.Eval(x);
    }
    EXPECT_NEAR(curve.Eval(0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(curve.Eval(1.2f), 1, 1e-4f);
    EXPECT_NEAR(curve.Eval(3), 1, 1e-4f);
}

// Builds one curve from the raw controls and one from the values they should be reduced to, then
// compares the two at a dark, a middle and a bright point. The expected numbers are therefore
// limits of the controls, not outputs of the curve.
TEST(UltraHableCurveTest, ControlsOutsideTheirRangeAreClampedFirst) {
    struct Case {
        float given[6];
        float used[6];
    };
    // The fourth control is an exponent of 2, so 200 would ask for 2 to the 200, while a float
    // ends near 2 to the 128. Such a value and infinity both come down to 64.
    const Case cases[] = {
        {{0.2f, 0.5f, 1, 0.5f, 0.3f, 1}, {0.2f, 0.5f, 0.99999f, 0.5f, 0.3f, 1}},
        {{0.2f, 0.5f, 0.5f, 0.5f, 0.3f, 0}, {0.2f, 0.5f, 0.5f, 0.5f, 0.3f, 0.00001f}},
        {{0.2f, 2, 0.5f, 0.5f, 0.3f, 1}, {0.2f, 1, 0.5f, 0.5f, 0.3f, 1}},
        {{-1, 0.5f, 0.5f, -3, 2, 1}, {0, 0.5f, 0.5f, 0, 1, 1}},
        // A control that is not a number takes grading's starting value, which no clamp would do.
        {{NAN, NAN, NAN, NAN, NAN, NAN}, {0, 0.5f, 0, 0.5f, 0, 1}},
        {{0.2f, 0.5f, 0.5f, 0.5f, 0.3f, NAN}, {0.2f, 0.5f, 0.5f, 0.5f, 0.3f, 1}},
        // Past 64 stops the white point leaves the float range.
        {{0.2f, 0.5f, 0.5f, 200, 1, 1}, {0.2f, 0.5f, 0.5f, 64, 1, 1}},
        {{0.2f, 0.5f, 0.5f, INFINITY, 1, 1}, {0.2f, 0.5f, 0.5f, 64, 1, 1}},
    };
    for (const Case& c : cases) {
        UltraHableCurve given;
        UltraHableCurve used;
        given.Init(c.given[0], c.given[1], c.given[2], c.given[3], c.given[4], c.given[5]);
        used.Init(c.used[0], c.used[1], c.used[2], c.used[3], c.used[4], c.used[5]);
        for (float x : {0.05f, 0.3f, 0.9f}) {
            const float expected = used.Eval(x);
            EXPECT_FLOAT_EQ(given.Eval(x), expected) << c.given[5] << " at " << x;
            // Two equal infinities would pass the comparison above, so the reference curve is also
            // held to finite values.
            EXPECT_TRUE(std::isfinite(expected));
        }
    }
}

// A full toe strength under a gamma below 1 starts the middle with an endless slope, and a toe of no length has no
// span to fit a power to: either left the toe's power not a number, in the darks that the curve maps and in what the
// shader is given. The curve stays a rising one from 0 to 1 at the white point.
TEST(UltraHableCurveTest, ControlsAtTheEndsOfTheirRangeKeepTheCurveANumber) {
    // The first number is the toe strength, the second the toe length and the last the gamma. The
    // first two rows pair full strength with a gamma below 1. The last two have a toe length of 0,
    // which puts the end of the toe at 0 as well.
    const float cases[][6] = {{1, 0.5f, 0, 0.5f, 0, 0.5f},
                              {1, 1, 0.5f, 0.5f, 0.5f, 0.2f},
                              {0, 0, 0, 0.5f, 0, 1},
                              {0.3f, 0, 0.5f, 2, 1, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ", " << c[4] << ", "
                                        << c[5]);
        UltraHableCurve curve;
        curve.Init(c[0], c[1], c[2], c[3], c[4], c[5]);
        const UltraHableCurve::Uniforms u = curve.uniforms();
        // Covers the unused components too, since whole vectors are handed to the shader.
        for (const Vector4& v :
             {u.curve, u.toeSegmentA, u.toeSegmentB, u.midSegmentA, u.midSegmentB, u.shoSegmentA, u.shoSegmentB})
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w));
        float last = 0;
        // Walks from 0 to the white point in hundredths, so after the last step the variable last
        // holds the value at the white point, which has to be 1.
        for (int step = 0; step <= 100; ++step) {
            const float value = curve.Eval(curve.whitePoint * float(step) / 100);
            // Written as a negated comparison because a comparison with a value that is not a
            // number is false: value < last would let it through. The small allowance absorbs
            // rounding on flat stretches.
            if (!(value >= last - 1e-5f)) {
                ADD_FAILURE() << value << " at step " << step << " after " << last;
                // One report per curve is enough; a value that is not a number would otherwise be
                // reported again for the steps after it.
                break;
            }
            last = value;
        }
        EXPECT_NEAR(last, 1, 1e-3f);
    }
}

TEST(UltraColorUtilitiesTest, WhiteBalanceTrackballsLogCAndPackedColours) {
    const Vector3 neutral = UltraColorUtilities::ComputeColorBalance(0, 0);
    EXPECT_NEAR(neutral.x, 1, 1e-3f);
    EXPECT_NEAR(neutral.y, 1, 1e-3f);
    EXPECT_NEAR(neutral.z, 1, 1e-3f);
    // Cooler moves x twice as far per step as warmer.
    const auto balanceAt = [](float x) {
        const Vector3 lms = UltraColorUtilities::CIExyToLMS(x, UltraColorUtilities::StandardIlluminantY(x));
        return Vector3(0.949237f / lms.x, 1.03542f / lms.y, 1.08728f / lms.z);
    };
    EXPECT_NEAR(UltraColorUtilities::ComputeColorBalance(-60, 0).z, balanceAt(0.31271f + 0.1f).z, 1e-5f);
    EXPECT_NEAR(UltraColorUtilities::ComputeColorBalance(60, 0).z, balanceAt(0.31271f - 0.05f).z, 1e-5f);
    // A warmer white takes blue away, a cooler one adds it.
    EXPECT_LT(UltraColorUtilities::ComputeColorBalance(60, 0).z, 1);
    EXPECT_GT(UltraColorUtilities::ComputeColorBalance(-60, 0).z, 1);

    // A neutral trackball changes nothing; an offset lifts every channel alike.
    const Vector3 lift = UltraColorUtilities::ColorToLift({1, 1, 1, 0.25f});
    EXPECT_NEAR(lift.x, 0.25f, 1e-6f);
    const Vector3 gain = UltraColorUtilities::ColorToGain({1, 1, 1, 0});
    EXPECT_NEAR(gain.y, 1, 1e-6f);
    // An offset this low would make the divisor zero or negative. The result stops at 1000, as for
    // a divisor of 0.001.
    EXPECT_NEAR(UltraColorUtilities::ColorToInverseGamma({1, 1, 1, -5}).z, 1000, 1e-2f);

    // The allowance grows with the value: 0.0001 at 0, but 0.0021 at 20, where the logarithm
    // magnifies rounding on the way back.
    for (float x : {0.0f, 0.005f, 0.18f, 1.0f, 20.0f})
        EXPECT_NEAR(UltraColorUtilities::LogCToLinear(UltraColorUtilities::LinearToLogC(x)), x, 1e-4f * (1 + x));

    // The packed order is alpha, red, green, blue from the highest byte down. A channel is cut off
    // and not rounded: 0.5 * 255 is 127.5, which packs as 127 or 7F.
    EXPECT_EQ(UltraColorUtilities::ToHex(Color(1, 0, 0, 1)), 0xFFFF0000u);
    // Channels outside 0..1 are clamped rather than wrapped.
    EXPECT_EQ(UltraColorUtilities::ToHex(Color(2, -1, 0.5f, 1)), 0xFFFF007Fu);
    // A script's channel that is not a number packs as 0.
    EXPECT_EQ(UltraColorUtilities::ToHex(Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1)), 0xFF000000u);
    const Color red = UltraColorUtilities::ToRGBA(0xFFFF0000u);
    EXPECT_EQ(red, Color(1, 0, 0, 1));
}

/// A picture of four colours on black, so that grading shows on each.
class ColorGradingTest : public RenderFixture {
protected:
    // The grey background and the four squares hold no channel at 0 or 1, which leaves room for a
    // grading to move them either way.
    void SetUp() override {
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color(0.5f, 0.5f, 0.5f, 1));
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
        MakeSquare({-1.5f, 0, 0}, 0.8f, Color(0.8f, 0.1f, 0.1f, 1));
        MakeSquare({-0.5f, 0, 0}, 0.8f, Color(0.1f, 0.7f, 0.2f, 1));
        MakeSquare({0.5f, 0, 0}, 0.8f, Color(0.2f, 0.3f, 0.9f, 1));
        MakeSquare({1.5f, 0, 0}, 0.8f, Color(0.25f, 0.25f, 0.25f, 1));
    }

    /// A global volume whose grading is on; `edit` overrides what the case needs.
    static Ref<PostEffectVolume> GradingVolume(const std::function<void(ColorGrading&)>& edit = {}) {
        const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
        volume->isGlobal = true;
        ColorGrading& grading = *volume->profile()->AddSettings<ColorGrading>();
        if (edit)
            edit(grading);
        return volume;
    }

    // Four points at the centres of the squares, left to right, and one on the background below
    // them. The view is 4 units wide, so a square at x = -1.5 is found at (-1.5 + 2) / 4 = 0.125.
    static constexpr Vector2 Places[] = {{0.125f, 0.5f}, {0.375f, 0.5f}, {0.625f, 0.5f}, {0.875f, 0.5f}, {0.5f, 0.1f}};

    // The sheet keeps what the last bake put into it, so its contents describe the most recent
    // Frame that graded.
    PropertySheet& Baker() const { return *pipeline->sheetFactory()->Get(UltraRuntimeUtilities::lut2DBakerShaderName); }
};

TEST_F(ColorGradingTest, NeutralGradingIsCloseToTheIdentityInBothRanges) {
    const Ref<Texture2D> plain = Frame(2);
    const Ref<PostEffectVolume> volume = GradingVolume();
    for (const GradingMode mode : {GradingMode::HighDefinitionRange, GradingMode::LowDefinitionRange}) {
        // The profile was given one effect, so entry 0 is the grading and the cast is valid. The
        // same volume is switched from one mode to the other.
        static_cast<ColorGrading&>(*volume->profile()->settings[0]).gradingMode.Override(mode);
        const Ref<Texture2D> graded = Frame(2);
        // The keyword proves which path drew the picture; without it, a grading that did nothing
        // would pass the comparison below.
        EXPECT_TRUE(pipeline->context()->uberSheet->material->IsKeywordEnabled(
            mode == GradingMode::HighDefinitionRange ? "COLOR_GRADING_HDR_2D" : "COLOR_GRADING_LDR_2D"));
        for (const Vector2 place : Places)
            EXPECT_TRUE(Shows(graded, place, plain->GetPixelBilinear(place.x, place.y), 0.025f))
                << int(mode) << " at " << place.x << ", " << place.y;
    }
}

// Together the three mixer rows form the identity matrix, in which a channel is made from itself
// alone.
TEST_F(ColorGradingTest, DefaultsHandTheBakerNeutralValues) {
    GradingVolume();
    Frame(2);
    PropertySheet& baker = Baker();
    for (const std::string_view keyword : {"TONEMAPPING_NEUTRAL", "TONEMAPPING_ACES", "TONEMAPPING_CUSTOM"})
        EXPECT_FALSE(baker.material->IsKeywordEnabled(keyword)) << keyword;
    const MaterialPropertyBlock& values = *baker.properties;
    EXPECT_EQ(values.GetVector("_HueSatCon"), Vector4(0, 1, 1, 0));
    EXPECT_EQ(values.GetVector("_ChannelMixerRed"), Vector4(1, 0, 0, 0));
    EXPECT_EQ(values.GetVector("_ChannelMixerGreen"), Vector4(0, 1, 0, 0));
    EXPECT_EQ(values.GetVector("_ChannelMixerBlue"), Vector4(0, 0, 1, 0));
    // The strip holds 32 slices of 32 x 32 side by side, so it is 1024 wide. The two middle values
    // are half a texel in each direction. Texel i has its centre at (i + 0.5) / 32; taking off 0.5
    // / 32 and multiplying by 32 / 31 gives i / 31, which runs from exactly 0 to exactly 1.
    EXPECT_EQ(values.GetVector("_Lut2D_Params"), Vector4(32, 0.5f / 1024, 0.5f / 32, 32.0f / 31));
    const MaterialPropertyBlock& uber = *pipeline->context()->uberSheet->properties;
    // The exposure is handed over as a factor: 0 stops is 2 to the power 0, which is 1.
    EXPECT_FLOAT_EQ(uber.GetFloat("_PostExposure"), 1);
    EXPECT_EQ(uber.GetVector("_Lut2D_Params"), Vector4(1.0f / 1024, 1.0f / 32, 31, 0));
    const Ref<Texture> strip = uber.GetTexture("_Lut2D");
    // An ASSERT, because the lines after it read through the pointer.
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->width(), 1024);
    EXPECT_EQ(strip->height(), 32);
}

// Tries the controls one after the other on a single volume. A control goes back to its neutral
// value before the next is measured, so that a change in the picture has one cause.
TEST_F(ColorGradingTest, EachControlChangesThePictureAsItsNameSays) {
    const Ref<Texture2D> plain = Frame(2);
    const Color grey = plain->GetPixelBilinear(0.875f, 0.5f);
    const Color red = plain->GetPixelBilinear(0.125f, 0.5f);
    const Ref<PostEffectVolume> volume = GradingVolume();
    ColorGrading& grading = static_cast<ColorGrading&>(*volume->profile()->settings[0]);

    // One stop of exposure doubles the light of a dark grey.
    grading.postExposure.Override(1);
    // The square is dark enough that the doubled value, about 0.25 * 2 = 0.5, is not cut off at 1.
    EXPECT_NEAR(Frame(2)->GetPixelBilinear(0.875f, 0.5f).r, grey.r * 2, 0.04f);
    grading.postExposure.Override(0);

    // No saturation leaves the red square grey.
    grading.saturation.Override(-100);
    const Color washed = Frame(2)->GetPixelBilinear(0.125f, 0.5f);
    EXPECT_NEAR(washed.r, washed.g, 0.02f);
    EXPECT_NEAR(washed.g, washed.b, 0.02f);
    grading.saturation.Override(0);

    // The mixer swaps red and blue.
    grading.mixerRedOutRedIn.Override(0);
    grading.mixerRedOutBlueIn.Override(100);
    grading.mixerBlueOutBlueIn.Override(0);
    grading.mixerBlueOutRedIn.Override(100);
    const Color swapped = Frame(2)->GetPixelBilinear(0.125f, 0.5f);
    EXPECT_NEAR(swapped.b, red.r, 0.03f);
    EXPECT_NEAR(swapped.r, red.b, 0.03f);
    grading.mixerRedOutRedIn.Override(100);
    grading.mixerRedOutBlueIn.Override(0);
    grading.mixerBlueOutBlueIn.Override(100);
    grading.mixerBlueOutRedIn.Override(0);

    // A warm white balance raises red over blue on the grey; the filter multiplies.
    grading.temperature.Override(60);
    const Color warm = Frame(2)->GetPixelBilinear(0.875f, 0.5f);
    EXPECT_GT(warm.r, warm.b + 0.03f);
    grading.temperature.Override(0);
    grading.colorFilter.Override(Color(1, 0, 0, 1));
    EXPECT_TRUE(Shows(Frame(2), {0.875f, 0.5f}, Color(grey.r, 0, 0), 0.03f));
    grading.colorFilter.Override(Color::white());

    // Contrast turns about the middle grey of the light: the bright background rises and the dark channels fall.
    grading.contrast.Override(60);
    const Ref<Texture2D> contrasted = Frame(2);
    EXPECT_GT(contrasted->GetPixelBilinear(0.5f, 0.1f).r, plain->GetPixelBilinear(0.5f, 0.1f).r + 0.03f);
    EXPECT_LT(contrasted->GetPixelBilinear(0.125f, 0.5f).g, red.g - 0.03f);
    grading.contrast.Override(0);

    // Tonemapping compresses an exposed grey below what the plain exposure gives.
    grading.postExposure.Override(2);
    const float exposed = Frame(2)->GetPixelBilinear(0.875f, 0.5f).r;
    for (const Tonemapper tonemapper : {Tonemapper::Neutral, Tonemapper::ACES, Tonemapper::Custom}) {
        grading.tonemapper.Override(tonemapper);
        const float mapped = Frame(2)->GetPixelBilinear(0.875f, 0.5f).r;
        EXPECT_LT(mapped, exposed - 0.05f) << int(tonemapper);
        // The lower bound rules out a mapper that passes the check above by turning the picture
        // black.
        EXPECT_GT(mapped, 0.1f) << int(tonemapper);
        EXPECT_TRUE(Baker().material->IsKeywordEnabled(tonemapper == Tonemapper::Neutral ? "TONEMAPPING_NEUTRAL"
                                                       : tonemapper == Tonemapper::ACES  ? "TONEMAPPING_ACES"
                                                                                         : "TONEMAPPING_CUSTOM"));
    }
}

TEST_F(ColorGradingTest, LowRangeCurvesAndBrightnessShapeTheColours) {
    const Ref<Texture2D> plain = Frame(2);
    const Ref<PostEffectVolume> volume = GradingVolume([](ColorGrading& grading) {
        grading.gradingMode.Override(GradingMode::LowDefinitionRange);
        grading.brightness.Override(50);
    });
    const Color grey = plain->GetPixelBilinear(0.875f, 0.5f);
    // A brightness of 50 stands for a factor of 1.5, so a grey of 0.25 should come out near 0.375.
    EXPECT_NEAR(Frame(2)->GetPixelBilinear(0.875f, 0.5f).r, grey.r * 1.5f, 0.03f);

    // A master curve that inverts, and a hue curve that turns every hue by a third.
    ColorGrading& grading = static_cast<ColorGrading&>(*volume->profile()->settings[0]);
    grading.brightness.Override(0);
    grading.masterCurve.Override(New<UltraSpline>(
        New<AnimationCurve>(std::vector<Keyframe>{{0, 1, -1, -1}, {1, 0, -1, -1}}), 0.0f, false, Vector2(0, 1)));
    EXPECT_NEAR(Frame(2)->GetPixelBilinear(0.875f, 0.5f).r, 1 - grey.r, 0.03f);
    // Clearing the flag takes the inverting curve out of the blend although its value is still
    // stored. Left on, it would act together with the hue curve.
    grading.masterCurve.overrideState = false;
    // In this curve 0.5 means no turn. Both keys hold 0.5 + 1/3, so a hue moves on by a third of
    // the circle wherever it starts, and red at 0 arrives at green at 1/3.
    grading.hueVsHueCurve.Override(
        New<UltraSpline>(New<AnimationCurve>(std::vector<Keyframe>{{0, 0.5f + 1.0f / 3}, {1, 0.5f + 1.0f / 3}}), 0.5f,
                         true, Vector2(0, 1)));
    // Red turns green.
    const Color turned = Frame(2)->GetPixelBilinear(0.125f, 0.5f);
    EXPECT_GT(turned.g, turned.r + 0.3f);
}

TEST_F(ColorGradingTest, ALaterVolumeWithoutACurvePullsTheCurveBackTowardsTheDefault) {
    const Ref<Texture2D> plain = Frame(2);
    const Ref<PostEffectVolume> inverting = GradingVolume([](ColorGrading& grading) {
        grading.gradingMode.Override(GradingMode::LowDefinitionRange);
        grading.masterCurve.Override(New<UltraSpline>(
            New<AnimationCurve>(std::vector<Keyframe>{{0, 1, -1, -1}, {1, 0, -1, -1}}), 0.0f, false, Vector2(0, 1)));
    });
    const float grey = plain->GetPixelBilinear(0.875f, 0.5f).r;
    const Ref<PostEffectVolume> later =
        GradingVolume([](ColorGrading& grading) { grading.gradingMode.Override(GradingMode::LowDefinitionRange); });
    // The higher priority makes this volume blend after the inverting one, so it acts on a curve
    // that is already inverted.
    later->priority = 1;
    // Fully, then halfway back: the grey goes from its plain value to the middle of it and its inverse.
    for (const auto& [weight, expected] : {std::pair{1.0f, grey}, {0.5f, 0.5f}}) {
        later->weight = weight;
        EXPECT_NEAR(Frame(2)->GetPixelBilinear(0.875f, 0.5f).r, expected, 0.03f) << weight;
    }
    later->setEnabled(false);
    EXPECT_NEAR(Frame(2)->GetPixelBilinear(0.875f, 0.5f).r, 1 - grey, 0.03f);
    // Asks the manager for its settings, not the volume for its own profile. The extra Frame below
    // is needed because the change of volumes reaches these settings when a frame is rendered.
    const Ref<ColorGrading> live = PostEffectManager::Instance()->GetSettings<ColorGrading>();
    inverting->setEnabled(false);
    Frame();
    EXPECT_NEAR(live->masterCurve.value->cachedData[64], 0.5f, 1e-4f);
}

TEST_F(ColorGradingTest, AUserLookUpIsUsedOnlyWhenItsWidthIsItsHeightSquared) {
    const Ref<Texture2D> plain = Frame(2);
    // Strips that invert every colour.
    const auto invertingStrip = [](int size, int slices) {
        const Ref<Texture2D> strip = New<Texture2D>(size * slices, size, TextureFormat::RGBA32, false, true);
        strip->filterMode = FilterMode::Bilinear;
        // Keeps a lookup at one end of the strip from blending with the texels at the other end.
        strip->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size * slices; ++x) {
                const float scale = 1.0f / float(size - 1);
                strip->SetPixel(
                    x, y,
                    {1 - float(x % size) * scale, 1 - float(y) * scale, 1 - float(x / size) / float(slices - 1), 1});
            }
        strip->Apply();
        return strip;
    };
    const Ref<PostEffectVolume> volume = GradingVolume([&](ColorGrading& grading) {
        grading.gradingMode.Override(GradingMode::LowDefinitionRange);
        grading.ldrLut.Override(invertingStrip(16, 16));
    });
    const Color grey = plain->GetPixelBilinear(0.875f, 0.5f);
    const Color red = plain->GetPixelBilinear(0.125f, 0.5f);
    const Ref<Texture2D> inverted = Frame(2);
    EXPECT_TRUE(Shows(inverted, {0.875f, 0.5f}, Color(1 - grey.r, 1 - grey.g, 1 - grey.b), 0.04f));
    EXPECT_TRUE(Shows(inverted, {0.125f, 0.5f}, Color(1 - red.r, 1 - red.g, 1 - red.b), 0.04f));

    // Half of it counts at half contribution.
    ColorGrading& grading = static_cast<ColorGrading&>(*volume->profile()->settings[0]);
    grading.ldrLutContribution.Override(0.5f);
    // Halfway between a colour and its inverse is 0.5 in the three channels, whatever the colour.
    EXPECT_TRUE(Shows(Frame(2), {0.125f, 0.5f}, Color(0.5f, 0.5f, 0.5f), 0.04f));

    // A strip of the wrong shape is left out, and named once rather than every frame.
    const LogCapture log;
    // The strip is 32 * 16 = 512 wide, but a height of 32 calls for 1024.
    const Ref<Texture2D> wrong = invertingStrip(32, 16);
    wrong->setName("Dusk Lut");
    grading.ldrLut.Override(wrong);
    // The contribution is still 0.5, so an inverting strip that was used would show 0.5 here
    // instead of the plain grey. Three frames are drawn so that a message repeated per frame would
    // be counted more than once.
    EXPECT_TRUE(Shows(Frame(3), {0.875f, 0.5f}, grey, 0.03f));
    EXPECT_EQ(log.Count("Dusk Lut is 512 x 32"), 1) << testing::PrintToString(log.lines());

    // A strip of the right shape without colour channels would grade every colour into black.
    const Ref<Texture2D> colourless = New<Texture2D>(256, 16, TextureFormat::Alpha8, false, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            colourless->SetPixel(x, y, Color(1, 1, 1, 1));
    colourless->Apply();
    colourless->setName("Night Lut");
    grading.ldrLut.Override(colourless);
    EXPECT_TRUE(Shows(Frame(3), {0.875f, 0.5f}, grey, 0.03f));
    EXPECT_EQ(log.Count("Night Lut"), 1) << testing::PrintToString(log.lines());
}

TEST_F(ColorGradingTest, ALocalVolumeFadesGradingInAndTheGlobalSwitchRemovesIt) {
    const Ref<Texture2D> plain = Frame(2);
    const Color red = plain->GetPixelBilinear(0.125f, 0.5f);
    const Ref<PostEffectVolume> volume =
        GradingVolume([](ColorGrading& grading) { grading.saturation.Override(-100); });
    // GradingVolume makes the volume global, which would apply the grading wherever the player
    // stands. The collider added below gives it a place instead.
    volume->isGlobal = false;
    volume->blendDistance = 1;
    volume->sceneObject()->AddComponent<BoxCollider>()->setSize({2, 2, 2});
    const Ref<SceneObject> player = SceneObject::Create("Player");
    pipeline->postEffectVolumeTrigger = player->transform();

    // Outside, at the edge of the soft border, and inside.
    std::vector<float> spread;
    for (const float x : {4.0f, 2.0f, 0.0f}) {
        player->transform()->setPosition({x, 0, 0});
        const Color seen = Frame(2)->GetPixelBilinear(0.125f, 0.5f);
        // The distance between red and green measures how much colour is left: about 0.8 - 0.1 =
        // 0.7 on the plain square and 0 once the saturation is gone. The middle stop must already
        // have lost more than 0.1 of it.
        spread.push_back(seen.r - seen.g);
    }
    EXPECT_NEAR(spread[0], red.r - red.g, 0.03f);
    EXPECT_LT(spread[1], spread[0] - 0.1f);
    EXPECT_NEAR(spread[2], 0, 0.03f);

    // The player is still inside the volume at x = 0, so the return of the red can come only from
    // the switch.
    pipeline->useGlobalLimit = true;
    PostEffectManager::Instance()->SetPostEffectGlobalLimitState("ColorGrading", false);
    EXPECT_TRUE(Shows(Frame(2), {0.125f, 0.5f}, red, 0.02f));
    // The switch is held by the manager instance and not by the pipeline, so it is put back for
    // whatever uses the manager next.
    PostEffectManager::Instance()->SetPostEffectGlobalLimitState("ColorGrading", true);
}

// Bases are constructed in the order they are listed, so WithoutFloatTargets is set up before the
// render fixture. Swapping the two would reverse that.
class FloatlessGradingTest : WithoutFloatTargets, public ColorGradingTest {};

TEST_F(FloatlessGradingTest, TheStripFallsBackToAnIntegerFormatAndStillGrades) {
    if (!DeviceAsAsked())
        GTEST_SKIP() << "An earlier test of this process opened the device otherwise";
    LogCapture log;
    const Ref<Texture2D> plain = Frame(2);
    const Ref<PostEffectVolume> volume = GradingVolume();
    const Ref<Texture2D> neutral = Frame(2);
    // The message after the check is evaluated only when the check fails, and then there is at
    // least one line for front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    const Ref<Texture> strip = pipeline->context()->uberSheet->properties->GetTexture("_Lut2D");
    ASSERT_TRUE(strip);
    EXPECT_NE(As<RenderTexture>(strip)->format(), RenderTextureFormat::ARGBHalf);
    // The allowance is wider than the 0.025 of the ordinary neutral test, as an integer format
    // stores the table in coarser steps than half floats do in the darks.
    for (const Vector2 place : Places)
        EXPECT_TRUE(Shows(neutral, place, plain->GetPixelBilinear(place.x, place.y), 0.04f));
    static_cast<ColorGrading&>(*volume->profile()->settings[0]).saturation.Override(-100);
    const Color washed = Frame(2)->GetPixelBilinear(0.125f, 0.5f);
    EXPECT_NEAR(washed.r, washed.b, 0.03f);
}

} // namespace
} // namespace Vesk
