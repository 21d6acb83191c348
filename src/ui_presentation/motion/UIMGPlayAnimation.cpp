#include "ui_presentation/motion/UIMGPlayAnimation.h"

namespace Vesk {

void UIMGPlayAnimation::ClearAniEvent() {
    if (_activeAni)
        _activeAni->onFinished = nullptr;
    _onFinished = nullptr;
}

void UIMGPlayAnimation::Play() {
    if (owner().activeInHierarchy())
        StartCoroutine(PlayAfterDelay());
}

void UIMGPlayAnimation::SetUseUnscaleTime(bool useUnscaleTime) {
    if (_activeAni)
        _activeAni->useUnscaleTime = useUnscaleTime;
}

void UIMGPlayAnimation::ResetAniStatus(bool callOnFinish) {
    if (const Ref<UIMGActiveAnimation> stepper = TakeStepper())
        stepper->ResetStatus(target, callOnFinish, clipName, playDirection);
}

void UIMGPlayAnimation::SkipAniStatus(bool callOnFinish) {
    if (const Ref<UIMGActiveAnimation> stepper = TakeStepper())
        stepper->SkipStatus(target, callOnFinish, clipName, playDirection);
}

void UIMGPlayAnimation::Start() {
    TakeTarget();
}

void UIMGPlayAnimation::TakeTarget() {
    if (!target)
        target = owner().GetComponentInChildren<ClipAnimation>();
    if (target)
        target->setEnabled(false);
}

void UIMGPlayAnimation::OnEnable() {
    if (_activeAni)
        _activeAni->setEnabled(true);
}

Routine UIMGPlayAnimation::PlayAfterDelay() {
    if (delay > 0)
        co_await WaitSeconds{delay};
    const Ref<UIMGActiveAnimation> stepper = TakeStepper();
    if (!stepper)
        co_return;
    stepper->Play(target, clipName, playDirection, ifDisabledOnPlay, isloop);
    if (resetOnPlay)
        stepper->ResetAni();
    if (_onFinished)
        stepper->onFinished = _onFinished;
}

Ref<UIMGActiveAnimation> UIMGPlayAnimation::TakeStepper() {
    // Scripts play or skip a card as soon as they make it, and set up a screen before they show it: a player that
    // looked for its clip only before its first frame had none then, and did nothing.
    if (!target)
        TakeTarget();
    if (!target)
        return nullptr;
    return _activeAni = target->sceneObject()->GetOrAddComponent<UIMGActiveAnimation>();
}

void UIMGPlayAnimation::WithStepper(void (UIMGActiveAnimation::*operation)()) {
    if (target && _activeAni)
        (*_activeAni.*operation)();
}

} // namespace Vesk
