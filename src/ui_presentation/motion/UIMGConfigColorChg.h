#pragma once

#include "platform/canvas/Image.h"
#include "platform/math/Gradient.h"
#include "ui_presentation/motion/UIMGConfig.h"

namespace Vesk {

/// Sweeps a target image's colour along a gradient. The asset keeps one image, so a second play takes the first over.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfigColorChg final : public UIMGConfig {
public:
    Ref<Gradient> m_ColorGradient = New<Gradient>();
    float duration = 0;
    float delay = 0;
    int loopTimes = 0;
    LoopType loopType = LoopType::Restart;
    /// Stored for designers; nothing reads these.
    Ref<SceneObject> go;
    std::string goPath;

    /// Takes the gradient's keys in the order of their times, as they are only evaluated right so.
    NO_SCRIPT void OnFieldsLoaded() override;
    std::optional<Tweens> Play(const Targets& targets) override { return PlayColorGradient(1, FirstOf(targets)); }
    /// Any `forward` but 1 runs from the gradient's end to its start.
    Tweens PlayColorGradient(int forward, const Ref<Transform>& target);
    /// Makes the target's image the one that is coloured.
    void GetColorRenderer(const Ref<Transform>& target) { _image = PartOf<Image>(target); }

private:
    float GradientRate() const { return _gradientRate; }
    void SetGradientRate(float rate) { _gradientRate = rate; }
    void Paint();

    float _gradientRate = 0;
    Ref<Image> _image;
};

} // namespace Vesk
