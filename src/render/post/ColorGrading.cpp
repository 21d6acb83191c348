/*
 * Bakes the colour grading settings into a flat look-up strip and gives that strip to the uber
 * pass. Render chooses the high or the low range by the grading mode, and both go through
 * PrepareBaker, which makes sure the strip exists, sets the shared shader values and refills the
 * curve texture. That has to happen before the blit that draws the strip. Tone mapping and post
 * exposure belong to the high range; brightness, the channel curves and a user strip belong to the
 * low one. The strip and the curve texture are kept between frames and redrawn by each Render,
 * until Release destroys them.
 */
#include "render/post/ColorGrading.h"

#include "platform/graphics/Graphics.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"
#include "render/post/UltraColorUtilities.h"

namespace Vesk {
namespace {

Vector4 AsVector4(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}

/// (1 / width, 1 / height, height - 1) of a strip, which the uber pass and the baker read it by.
Vector4 StripParams(const Texture& strip) {
    // A 1024 x 32 strip gives (1/1024, 1/32, 31). The last component is free, and the low range
    // puts the user strip's contribution there.
    return {1.0f / float(strip.width()), 1.0f / float(strip.height()), float(strip.height()) - 1.0f, 0};
}

/// A curve's sample, or `fallback` where content left the curve out.
float Sample(const SplineParameter& curve, size_t i, float fallback) {
    // The index must lie within the curve's cached samples; callers stay below
    // UltraSpline::kPrecision.
    return curve.value ? curve.value->cachedData[i] : fallback;
}

/// Why a user strip cannot grade, or nothing when it can.
std::string LutMistake(const Texture& lut) {
    // The strip is a cube of colours cut into square slices laid side by side. 1024 x 32 passes,
    // since 32 x 32 = 1024, while 512 x 32 is turned down.
    if (lut.width() != lut.height() * lut.height())
        return Format("is {0} x {1}, not a strip as wide as its height squared", lut.width(), lut.height());
    // One channel, or only alpha, would grade every colour into red or black.
    if (const auto* texture = dynamic_cast<const Texture2D*>(&lut);
        texture && (texture->format() == TextureFormat::Alpha8 || texture->format() == TextureFormat::R8))
        return "has no colour channels";
    return {};
}

} // namespace

void ColorGrading::CollectParameters(std::vector<UltraParameterOverride*>& list) {
    list.insert(list.end(), {&gradingMode,
                             &tonemapper,
                             &toneCurveToeStrength,
                             &toneCurveToeLength,
                             &toneCurveShoulderStrength,
                             &toneCurveShoulderLength,
                             &toneCurveShoulderAngle,
                             &toneCurveGamma,
                             &ldrLut,
                             &ldrLutContribution,
                             &temperature,
                             &tint,
                             &colorFilter,
                             &hueShift,
                             &saturation,
                             &brightness,
                             &postExposure,
                             &contrast,
                             &mixerRedOutRedIn,
                             &mixerRedOutGreenIn,
                             &mixerRedOutBlueIn,
                             &mixerGreenOutRedIn,
                             &mixerGreenOutGreenIn,
                             &mixerGreenOutBlueIn,
                             &mixerBlueOutRedIn,
                             &mixerBlueOutGreenIn,
                             &mixerBlueOutBlueIn,
                             &lift,
                             &gamma,
                             &gain,
                             &masterCurve,
                             &redCurve,
                             &greenCurve,
                             &blueCurve,
                             &hueVsHueCurve,
                             &hueVsSatCurve,
                             &satVsSatCurve,
                             &lumVsSatCurve});
}

TextureParameter ColorGrading::LutParameter() {
    TextureParameter parameter;
    parameter.defaultState = TextureParameterDefault::Lut2D;
    return parameter;
}

SplineParameter ColorGrading::DiagonalCurve() {
    // Keys at (0, 0) and (1, 1) with slopes of 1 make a straight line, so the output equals the
    // input and an untouched channel curve changes nothing.
    const Ref<AnimationCurve> curve = New<AnimationCurve>(std::vector<Keyframe>{{0, 0, 1, 1}, {1, 1, 1, 1}});
    return SplineParameter(New<UltraSpline>(curve, 0.0f, false, Vector2(0, 1)));
}

SplineParameter ColorGrading::FlatCurve(bool loop) {
    // The curve has no keys, and 0.5 is the value that stands for no change in the hue and
    // saturation rows, the same one GetCurveTexture falls back on.
    return SplineParameter(New<UltraSpline>(New<AnimationCurve>(), 0.5f, loop, Vector2(0, 1)));
}

// Tried from the most precise down. Half floats can also hold values above 1, which the other two
// cut off; ARGB32 is the last resort and is returned without asking the device.
RenderTextureFormat ColorGradingRenderer::GetLutFormat() {
    if (Graphics::SupportsRenderTextureFormat(RenderTextureFormat::ARGBHalf))
        return RenderTextureFormat::ARGBHalf;
    if (Graphics::SupportsRenderTextureFormat(RenderTextureFormat::ARGB2101010))
        return RenderTextureFormat::ARGB2101010;
    return RenderTextureFormat::ARGB32;
}

TextureFormat ColorGradingRenderer::GetCurveFormat() {
    // A device that cannot draw into half floats is taken to lack them for sampling too.
    return Graphics::SupportsRenderTextureFormat(RenderTextureFormat::ARGBHalf) ? TextureFormat::RGBAHalf
                                                                                : TextureFormat::RGBA32;
}

// Called before each bake. A render texture can lose its contents on the device while the object
// lives on, so IsCreated is asked as well as null, and a lost strip is destroyed before a new one
// takes its place.
void ColorGradingRenderer::CheckInternalStripLut() {
    if (_internalLdrLut && _internalLdrLut->IsCreated())
        return;
    if (_internalLdrLut)
        EngineObject::DestroyImmediate(_internalLdrLut);
    // As wide as the size squared, the same shape LutMistake asks of a user strip. Linear, so that
    // no gamma conversion is applied to the stored colours.
    _internalLdrLut =
        New<RenderTexture>(kLut2DSize * kLut2DSize, kLut2DSize, 0, GetLutFormat(), RenderTextureReadWrite::Linear);
    _internalLdrLut->setName("Color Grading Strip Lut");
    _internalLdrLut->filterMode = FilterMode::Bilinear;
    // Keeps look-ups at the edge of the strip from wrapping round to the opposite side.
    _internalLdrLut->wrapMode = TextureWrapMode::Clamp;
    _internalLdrLut->Create();
}

// Writes the curves into a texture two rows high: hue and saturation curves in row 0, red, green,
// blue and master in row 1. The texture is made once, but its pixels are refilled on every call,
// so edits to the curves show at the next bake.
const Ref<Texture2D>& ColorGradingRenderer::GetCurveTexture(bool hdr) {
    if (!_gradingCurves) {
        // Without mipmaps and in linear space, since the pixels are curve samples and not colours
        // to look at.
        _gradingCurves = New<Texture2D>(UltraSpline::kPrecision, 2, GetCurveFormat(), false, true);
        _gradingCurves->setName("Internal Curves Texture");
        _gradingCurves->wrapMode = TextureWrapMode::Clamp;
        _gradingCurves->filterMode = FilterMode::Bilinear;
    }
    const ColorGrading& values = *settings();
    for (int i = 0; i < UltraSpline::kPrecision; ++i) {
        const size_t at = size_t(i);
        // Without a curve, the hue and saturation rows change nothing and the channel rows are the identity.
        _pixels[at] = {Sample(values.hueVsHueCurve, at, 0.5f), Sample(values.hueVsSatCurve, at, 0.5f),
                       Sample(values.satVsSatCurve, at, 0.5f), Sample(values.lumVsSatCurve, at, 0.5f)};
        _gradingCurves->SetPixel(i, 0, _pixels[at]);
        // The high definition range has no channel curves, and leaves that row as it was.
        if (!hdr) {
            // The array holds the two rows one after the other, so the second starts at
            // kPrecision.
            Color& channels = _pixels[UltraSpline::kPrecision + at];
            // The position along the curve itself; a missing channel curve thus gives back its
            // input.
            const float identity = float(i) * UltraSpline::kStep;
            channels = {Sample(values.redCurve, at, identity), Sample(values.greenCurve, at, identity),
                        Sample(values.blueCurve, at, identity), Sample(values.masterCurve, at, identity)};
            _gradingCurves->SetPixel(i, 1, channels);
        }
    }
    // SetPixel changes only the copy in main memory; this uploads both rows at once.
    _gradingCurves->Apply();
    return _gradingCurves;
}

// Sets everything the two ranges share and returns the baker's sheet. The caller then adds what
// its own range needs and blits into _internalLdrLut, which is sure to exist from here on.
PropertySheet& ColorGradingRenderer::PrepareBaker(PostEffectRenderContext& context, bool hdr) {
    const ColorGrading& values = *settings();
    CheckInternalStripLut();
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::lut2DBakerShaderName);
    // A tone mapping keyword switched on by an earlier bake would otherwise stay on after the
    // tonemapper is changed.
    sheet.ClearKeywords();
    MaterialPropertyBlock& properties = *sheet.properties;

    constexpr float size = float(kLut2DSize);
    // For a size of 32 this is (32, 0.5/1024, 0.5/32, 32/31): the half texel offsets on both axes
    // and the factor that stretches texel centres over the full 0 to 1 range.
    properties.SetVector("_Lut2D_Params", {size, 0.5f / (size * size), 0.5f / size, size / (size - 1.0f)});
    properties.SetVector("_ColorBalance", AsVector4(UltraColorUtilities::ComputeColorBalance(values.temperature.value,
                                                                                             values.tint.value)));
    properties.SetVector("_ColorFilter", values.colorFilter.ToVector4());
    // Turns editor units into factors. A hue shift of 180 degrees becomes 0.5; saturation and
    // contrast of 0 become 1, which changes nothing, and -100 becomes 0.
    properties.SetVector("_HueSatCon", {values.hueShift.value / 360.0f, values.saturation.value / 100.0f + 1.0f,
                                        values.contrast.value / 100.0f + 1.0f, 0});
    // Percentages to weights: each vector is one output channel, its components the share taken
    // from red, green and blue. Red out with 100, 0, 0 gives (1, 0, 0) and leaves red as it is.
    properties.SetVector("_ChannelMixerRed",
                         {values.mixerRedOutRedIn.value / 100.0f, values.mixerRedOutGreenIn.value / 100.0f,
                          values.mixerRedOutBlueIn.value / 100.0f, 0});
    properties.SetVector("_ChannelMixerGreen",
                         {values.mixerGreenOutRedIn.value / 100.0f, values.mixerGreenOutGreenIn.value / 100.0f,
                          values.mixerGreenOutBlueIn.value / 100.0f, 0});
    properties.SetVector("_ChannelMixerBlue",
                         {values.mixerBlueOutRedIn.value / 100.0f, values.mixerBlueOutGreenIn.value / 100.0f,
                          values.mixerBlueOutBlueIn.value / 100.0f, 0});
    if (hdr) {
        // The wide range takes gentler trackballs.
        properties.SetVector("_Lift", AsVector4(UltraColorUtilities::ColorToLift(values.lift.value * 0.2f)));
        properties.SetVector("_InvGamma",
                             AsVector4(UltraColorUtilities::ColorToInverseGamma(values.gamma.value * 0.8f)));
        properties.SetVector("_Gain", AsVector4(UltraColorUtilities::ColorToGain(values.gain.value * 0.8f)));
    } else {
        properties.SetVector("_Lift", AsVector4(UltraColorUtilities::ColorToLift(values.lift.value)));
        properties.SetVector("_InvGamma", AsVector4(UltraColorUtilities::ColorToInverseGamma(values.gamma.value)));
        properties.SetVector("_Gain", AsVector4(UltraColorUtilities::ColorToGain(values.gain.value)));
        // 0 gives a factor of 1, -100 gives 0 and 50 gives 1.5. Only the low range sets this; the
        // high one has post exposure instead.
        properties.SetFloat("_Brightness", (values.brightness.value + 100.0f) / 100.0f);
    }
    properties.SetTexture("_Curves", GetCurveTexture(hdr));
    return sheet;
}

void ColorGradingRenderer::RenderHDRPipeline2D(PostEffectRenderContext& context) {
    const ColorGrading& values = *settings();
    PropertySheet& baker = PrepareBaker(context, true);
    MaterialPropertyBlock& properties = *baker.properties;
    // At most one tone mapping keyword is switched on. None switches on nothing and relies on the
    // keywords having been cleared in PrepareBaker.
    switch (values.tonemapper.value) {
    case Tonemapper::Custom: {
        baker.EnableKeyword("TONEMAPPING_CUSTOM");
        // The curve has to be worked out from the current settings before its uniforms are read.
        _hableCurve.Init(values.toneCurveToeStrength.value, values.toneCurveToeLength.value,
                         values.toneCurveShoulderStrength.value, values.toneCurveShoulderLength.value,
                         values.toneCurveShoulderAngle.value, values.toneCurveGamma.value);
        const UltraHableCurve::Uniforms uniforms = _hableCurve.uniforms();
        properties.SetVector("_CustomToneCurve", uniforms.curve);
        properties.SetVector("_ToeSegmentA", uniforms.toeSegmentA);
        properties.SetVector("_ToeSegmentB", uniforms.toeSegmentB);
        properties.SetVector("_MidSegmentA", uniforms.midSegmentA);
        properties.SetVector("_MidSegmentB", uniforms.midSegmentB);
        properties.SetVector("_ShoSegmentA", uniforms.shoSegmentA);
        properties.SetVector("_ShoSegmentB", uniforms.shoSegmentB);
        break;
    }
    case Tonemapper::ACES:
        baker.EnableKeyword("TONEMAPPING_ACES");
        break;
    case Tonemapper::Neutral:
        baker.EnableKeyword("TONEMAPPING_NEUTRAL");
        break;
    case Tonemapper::None:
        break;
    }

    CommandBuffer& command = *context.command;
    command.BeginSample("HdrColorGradingLut2D");
    // There is no source: the pass makes the strip from the sheet's values alone. The target is
    // the same strip the low range uses, whatever its name says.
    UltraRuntimeUtilities::BlitFullscreenMesh(command, RenderTargetId(), _internalLdrLut, baker, int(Pass::LutGenHDR2D),
                                              FullScreenMesh::Triangle);
    command.EndSample("HdrColorGradingLut2D");

    PropertySheet& uber = *context.uberSheet;
    uber.EnableKeyword("COLOR_GRADING_HDR_2D");
    // The same property name as on the baker's sheet but with other contents: here it describes
    // how to read the strip, there how to generate it.
    uber.properties->SetVector("_Lut2D_Params", StripParams(*_internalLdrLut));
    uber.properties->SetTexture("_Lut2D", _internalLdrLut);
    // Counted in stops, so 1 doubles the light, -1 halves it and 0 leaves it. It is applied by the
    // uber pass, not baked into the strip.
    uber.properties->SetFloat("_PostExposure", UltraRuntimeUtilities::Exp2(values.postExposure.value));
}

// Bakes the low range strip, either on top of a user strip or from nothing. A user strip that
// cannot be used is reported and then treated as if none were set, so the other grading settings
// still apply.
void ColorGradingRenderer::RenderLDRPipeline2D(PostEffectRenderContext& context) {
    const ColorGrading& values = *settings();
    PropertySheet& baker = PrepareBaker(context, false);
    CommandBuffer& command = *context.command;
    command.BeginSample("LdrColorGradingLut2D");
    const Ref<Texture>& user = values.ldrLut.value;
    // Empty both when there is no user strip and when it is usable, so the test below has to ask
    // for the strip as well.
    const std::string mistake = user ? LutMistake(*user) : std::string();
    if (user && mistake.empty()) {
        Vector4 params = StripParams(*user);
        // Fills the component that StripParams leaves at 0.
        params.w = values.ldrLutContribution.value;
        baker.properties->SetVector("_UserLut2D_Params", params);
        UltraRuntimeUtilities::BlitFullscreenMesh(command, user, _internalLdrLut, baker, int(Pass::LutGenLDR),
                                                  FullScreenMesh::Triangle);
    } else {
        // Render comes here each frame, so the last texture reported is remembered and the error
        // logged once. A bad strip A is logged, then stays silent; after another bad strip B, A
        // would be logged again. The exchange runs only when there is a strip, so having none does
        // not clear the memory.
        if (user && std::exchange(_reportedLut, user.get()) != user.get())
            Console::LogError(Format("ColorGrading look-up texture {0} {1}; it is left out", user->name(), mistake));
        UltraRuntimeUtilities::BlitFullscreenMesh(command, RenderTargetId(), _internalLdrLut, baker,
                                                  int(Pass::LutGenLDRFromScratch), FullScreenMesh::Triangle);
    }
    command.EndSample("LdrColorGradingLut2D");

    PropertySheet& uber = *context.uberSheet;
    // A different keyword from the high range, since here the uber pass gets no post exposure from
    // this method.
    uber.EnableKeyword("COLOR_GRADING_LDR_2D");
    uber.properties->SetVector("_Lut2D_Params", StripParams(*_internalLdrLut));
    uber.properties->SetTexture("_Lut2D", _internalLdrLut);
}

void ColorGradingRenderer::Render(PostEffectRenderContext& context) {
    // Volume look-ups need compute into volume textures, which no device here offers, so the strip serves both.
    if (settings()->gradingMode.value == GradingMode::HighDefinitionRange)
        RenderHDRPipeline2D(context);
    else
        RenderLDRPipeline2D(context);
}

// Each member is set to null before its texture is destroyed, so a second call finds nothing to
// destroy. A later Render can start afresh, because CheckInternalStripLut and GetCurveTexture
// build their textures again when they find null.
void ColorGradingRenderer::Release() {
    for (Ref<RenderTexture>* texture : {&_internalLdrLut, &_internalLogLut})
        if (const Ref<RenderTexture> held = std::exchange(*texture, nullptr))
            EngineObject::DestroyImmediate(held);
    if (const Ref<Texture2D> held = std::exchange(_gradingCurves, nullptr))
        EngineObject::DestroyImmediate(held);
    // The base class is released last, once this class has let go of its own textures.
    PostEffectRendererOf::Release();
}

namespace {
// Registers the settings with their renderer during static initialisation.
const bool registered = PostEffectTypes::Register<ColorGrading, ColorGradingRenderer>("UltraRenderPost/ColorGrading");
} // namespace

} // namespace Vesk
