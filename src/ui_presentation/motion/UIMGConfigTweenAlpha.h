#pragma once

#include "ui_presentation/motion/UIMGConfig.h"

namespace Vesk {

/// Fades a target's CanvasGroup. A target without one is passed over, and only the content can stop the fade.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfigTweenAlpha final : public UIMGConfig {
public:
    float m_startValue = 0;
    float m_endValue = 0;
    float m_duration = 0;
    Ease m_ease = Ease::Default;
    int m_loopTime = 0;
    LoopType m_loopType = LoopType::Restart;

    /// With equal values, gives an empty list and leaves the alpha alone.
    std::optional<Tweens> Play(const Targets& targets) override;
    void ResetStatus(const Targets& targets) override;
    void Skip(const Targets& targets) override;
    /// Starts a fade as `Play` does, but gives nothing for equal values.
    std::optional<Tweens> GetTween(const Targets& targets) override;
};

} // namespace Vesk
