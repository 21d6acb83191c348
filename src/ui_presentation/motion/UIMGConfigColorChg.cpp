/*
 * Tweens one rate between 0 and 1 and, at each update of the tween, gives the kept image the
 * gradient's colour at that rate.
 */
#include "ui_presentation/motion/UIMGConfigColorChg.h"

#include "render/vfx/ContentKeys.h"

namespace Vesk {

void UIMGConfigColorChg::OnFieldsLoaded() {
    UIMGConfig::OnFieldsLoaded();
    SortContentKeys(*this, "m_ColorGradient", m_ColorGradient.get());
}

UIMGConfig::Tweens UIMGConfigColorChg::PlayColorGradient(int forward, const Ref<Transform>& target) {
    GetColorRenderer(target);
    // The tween's goal is taken from this start as its opposite, so it must be set first: forward
    // 1 runs from 0 to 1, forward -1 from 1 to 0.
    _gradientRate = forward == 1 ? 0 : 1;
    if (!target)
        return {};

    const Ref<Tween> tween = Tween::Float(target, {this, &UIMGConfigColorChg::GradientRate},
                                          {this, &UIMGConfigColorChg::SetGradientRate}, 1 - _gradientRate, duration);
    tween->SetDelay(delay);
    tween->SetLoops(loopTimes, loopType);
    tween->OnUpdate({this, &UIMGConfigColorChg::Paint});
    return {tween};
}

void UIMGConfigColorChg::Paint() {
    if (_image && m_ColorGradient)
        _image->setColor(m_ColorGradient->Evaluate(_gradientRate));
}

} // namespace Vesk
