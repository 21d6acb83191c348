#pragma once

#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"
#include "render/post/PostEffectRenderer.h"
#include "render/post/UltraHableCurve.h"
#include "render/post/UltraSpline.h"

#include <array>

namespace Vesk {

class PropertySheet;

/// Grades the picture through a look-up texture that is baked every frame. In the high definition range it grades a
/// wide range of light and may tonemap it; in the low definition range it grades display colours, through an optional
/// look-up texture of the user's.
class SCRIPT_CLASS("Brenn.Plugins.Extend") ColorGrading final : public PostEffectSettingsOf<ColorGrading> {
public:
    static constexpr std::string_view kTypeName = "ColorGrading";

    GradingModeParameter gradingMode{GradingMode::HighDefinitionRange};
    /// High definition only.
    TonemapperParameter tonemapper{Tonemapper::None};
    /// The custom tone curve's controls: strengths, lengths and the angle 0..1, the shoulder length in F-stops.
    FloatParameter toneCurveToeStrength{0.0f};
    FloatParameter toneCurveToeLength{0.5f};
    FloatParameter toneCurveShoulderStrength{0.0f};
    FloatParameter toneCurveShoulderLength{0.5f};
    FloatParameter toneCurveShoulderAngle{0.0f};
    FloatParameter toneCurveGamma{1.0f};
    /// Low definition only; used when its width is the square of its height.
    TextureParameter ldrLut = LutParameter();
    FloatParameter ldrLutContribution{1.0f};
    /// White balance, -100..100.
    FloatParameter temperature{0.0f};
    FloatParameter tint{0.0f};
    ColorParameter colorFilter{Color::white()};
    /// Degrees, -180..180.
    FloatParameter hueShift{0.0f};
    /// Percent offsets, -100..100.
    FloatParameter saturation{0.0f};
    /// Low definition only.
    FloatParameter brightness{0.0f};
    /// In EV; high definition only.
    FloatParameter postExposure{0.0f};
    FloatParameter contrast{0.0f};
    /// The channel mixer, each output channel from the three input channels, in percent.
    FloatParameter mixerRedOutRedIn{100.0f};
    FloatParameter mixerRedOutGreenIn{0.0f};
    FloatParameter mixerRedOutBlueIn{0.0f};
    FloatParameter mixerGreenOutRedIn{0.0f};
    FloatParameter mixerGreenOutGreenIn{100.0f};
    FloatParameter mixerGreenOutBlueIn{0.0f};
    FloatParameter mixerBlueOutRedIn{0.0f};
    FloatParameter mixerBlueOutGreenIn{0.0f};
    FloatParameter mixerBlueOutBlueIn{100.0f};
    /// Trackballs: a colour (x, y, z) and an offset (w).
    Vector4Parameter lift{Vector4(1, 1, 1, 0)};
    Vector4Parameter gamma{Vector4(1, 1, 1, 0)};
    Vector4Parameter gain{Vector4(1, 1, 1, 0)};
    /// Low definition only: the luminance curve and the channels' curves.
    SplineParameter masterCurve = DiagonalCurve();
    SplineParameter redCurve = DiagonalCurve();
    SplineParameter greenCurve = DiagonalCurve();
    SplineParameter blueCurve = DiagonalCurve();
    /// Flat at 0.5, which changes nothing, until keys are added.
    SplineParameter hueVsHueCurve = FlatCurve(true);
    SplineParameter hueVsSatCurve = FlatCurve(true);
    SplineParameter satVsSatCurve = FlatCurve(false);
    SplineParameter lumVsSatCurve = FlatCurve(false);

    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override;

private:
    static TextureParameter LutParameter();
    static SplineParameter DiagonalCurve();
    static SplineParameter FlatCurve(bool loop);
};

/// Bakes the grading into a strip of 32 slices of 32 by 32 and has the uber pass look the picture up in it.
class ColorGradingRenderer final : public PostEffectRendererOf<ColorGrading> {
public:
    static constexpr int kLut2DSize = 32;
    static constexpr int kLut3DSize = 33;

    /// The passes of the look-up baker.
    enum class Pass { LutGenLDRFromScratch = 0, LutGenLDR = 1, LutGenHDR2D = 2 };

    PATCHABLE void Render(PostEffectRenderContext& context) override;
    /// Destroys the strip, the volume look-up and the curve texture.
    PATCHABLE void Release() override;

    /// Half float where the device has it, else 10 bits a channel, else 8.
    PATCHABLE static RenderTextureFormat GetLutFormat();
    PATCHABLE static TextureFormat GetCurveFormat();
    /// The curves' samples: the hue and saturation curves in the first row and, outside the high definition range,
    /// the channel and master curves in the second.
    PATCHABLE const Ref<Texture2D>& GetCurveTexture(bool hdr);
    /// Makes the strip again when it is missing or its storage has gone.
    PATCHABLE void CheckInternalStripLut();

    const Ref<RenderTexture>& internalLdrLut() const { return _internalLdrLut; }
    const UltraHableCurve& hableCurve() const { return _hableCurve; }

private:
    /// The settings that both ranges share.
    PropertySheet& PrepareBaker(PostEffectRenderContext& context, bool hdr);
    void RenderHDRPipeline2D(PostEffectRenderContext& context);
    void RenderLDRPipeline2D(PostEffectRenderContext& context);

    Ref<Texture2D> _gradingCurves;
    std::array<Color, 256> _pixels{};
    Ref<RenderTexture> _internalLdrLut;
    Ref<RenderTexture> _internalLogLut;
    UltraHableCurve _hableCurve;
    /// The last look-up texture of the wrong shape that was logged, so that it is told once rather than every frame.
    const Texture* _reportedLut = nullptr;
};

} // namespace Vesk
