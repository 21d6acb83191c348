/*
 * Fades the alpha of a target's CanvasGroup: playing writes the start value and then tweens to the
 * end value, while reset and skip write one of the two directly and make no tween.
 */
#include "ui_presentation/motion/UIMGConfigTweenAlpha.h"

#include "platform/canvas/CanvasGroup.h"

namespace Vesk {

std::optional<UIMGConfig::Tweens> UIMGConfigTweenAlpha::Play(const Targets& targets) {
    // No target gives no list at all, whereas a target without a group gives an empty one.
    if (!FirstOf(targets))
        return {};
    const auto group = FirstOf<CanvasGroup>(targets);
    if (!group || m_startValue == m_endValue)
        return Tweens();

    group->setAlpha(m_startValue);
    const Ref<Tween> tween =
        Tween::Float(group, {group, &CanvasGroup::alpha}, {group, &CanvasGroup::setAlpha}, m_endValue, m_duration);
    tween->SetEase(m_ease);
    tween->SetLoops(m_loopTime, m_loopType);
    return Tweens{tween};
}

void UIMGConfigTweenAlpha::ResetStatus(const Targets& targets) {
    if (const auto group = FirstOf<CanvasGroup>(targets))
        group->setAlpha(m_startValue);
}

void UIMGConfigTweenAlpha::Skip(const Targets& targets) {
    if (const auto group = FirstOf<CanvasGroup>(targets))
        group->setAlpha(m_endValue);
}

std::optional<UIMGConfig::Tweens> UIMGConfigTweenAlpha::GetTween(const Targets& targets) {
    return m_startValue == m_endValue ? std::nullopt : Play(targets);
}

} // namespace Vesk
