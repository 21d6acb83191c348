#pragma once

#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"
#include "render/vfx/PostEffectBase.h"

#include <array>

namespace Vesk {

namespace Game {

/// The property ids and keywords of the UI camera effect, filled whenever one is enabled.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") PostEffectSettings {
public:
    static inline int _TimeValue = 0;
    static inline int _OvalA = 0;
    static inline int _OvalB = 0;
    static inline int _Angel = 0;
    static inline int _FunctionalMask = 0;
    static inline int _Mask = 0;
    static inline int _WarmColor = 0;
    static inline int _Strengh = 0;
    static inline int _WhiteFlash = 0;
    static inline int _BlurRadius = 0;
    static inline int _HalfPixelX = 0;
    static inline int _HalfPixelY = 0;
    NO_SCRIPT static constexpr const char* EYE_EFFECT = "EYE_EFFECT";
    NO_SCRIPT static constexpr const char* WARM_EFFECT = "WARM_EFFECT";

    PATCHABLE static void Fill();
};

} // namespace Game

/// Blurs, tints and vignettes the picture of the UI camera on its object, in one final pass of
/// "Q5/Post/UI-CameraEffect". Without that shader the picture passes through unchanged.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") UIEffectCamera final : public PostEffectBase, public ImageEffect {
public:
    NO_SCRIPT static constexpr const char* kShaderName = "Q5/Post/UI-CameraEffect";
    static constexpr int _downPass = 0;
    static constexpr int _upPass = 1;
    static constexpr int _postPass = 2;

    bool blurEnable = false;
    bool eyeEffectEnable = false;
    /// Needs `mask`.
    bool warmEffectEnable = false;
    float timeValue = 0;
    float ovalA = 0.6f;
    float ovalB = 0.4f;
    float angel = 0;
    /// Halvings of the blur.
    int bulrTimes = 4;
    float blurRadius = 5;
    Ref<Texture2D> functionalMask;
    Ref<Texture2D> mask;
    Color warmColor{0, 0, 0, 0};
    float whiteFlash = 0;
    float strengh = 0;

    /// Switches the effect off.
    PATCHABLE void NotSupported();
    /// Does nothing: the effect needs no check before it draws.
    PATCHABLE void CheckSupport(bool needDepth);

    PATCHABLE NO_SCRIPT void OnRenderImage(const Ref<RenderTexture>& source,
                                           const Ref<RenderTexture>& destination) override;

private:
    void OnEnable() override;
};

/// Helpers of the camera image effects.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") PostUtilFunction {
public:
    using Levels = std::array<Ref<RenderTexture>, 16>;

    /// Blurs `current` in place by halving it up to `times` times and doubling back, over pooled textures that all go
    /// back to the pool. Slot 0 of `levels` is the source; the others are scratch.
    PATCHABLE NO_SCRIPT static void DualFilterIterations(Ref<RenderTexture>& current, Levels& levels, int& width,
                                                         int& height, RenderTextureFormat& format,
                                                         const Ref<Material>& material, int times, int downPass,
                                                         float blurRadius, int upPass);
    /// Records a global keyword switch; without a buffer, warns.
    PATCHABLE NO_SCRIPT static void SetGlobleShaderKeyWorld(const Ref<CommandBuffer>& commandBuffer,
                                                            const std::string& keyword, bool enable);
};

} // namespace Vesk
