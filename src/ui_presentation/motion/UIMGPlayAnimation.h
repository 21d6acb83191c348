#pragma once

#include "ui_presentation/motion/UIMGActiveAnimation.h"
#include "ui_presentation/motion/UIMGComBase.h"

namespace Vesk {

/// The clip player: plays one named clip after a delay, through a stepper that it adds to the target's object when it
/// first needs one. Players with the same target share that stepper, and the last play wins.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGPlayAnimation final : public UIMGComBase {
public:
    /// Without one, the first on or below this object is taken before the first frame.
    Ref<ClipAnimation> target;
    bool isloop = false;
    /// Empty for the default clip.
    std::string clipName;
    /// In seconds of game time.
    float delay = 0;
    bool resetOnPlay = false;
    Direction playDirection = Direction::Forward;
    EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;

    /// Replaces the callback, which the stepper is handed at each play.
    void AddFinishCallback(Action callback) { _onFinished = std::move(callback); }
    void ClearAniEvent();

    /// Does nothing on an inactive object.
    void Play();

    /// These do nothing until there is a stepper.
    void Stop() { WithStepper(&UIMGActiveAnimation::Stop); }
    void ResetAni() { WithStepper(&UIMGActiveAnimation::ResetAni); }
    void SkipAni() { WithStepper(&UIMGActiveAnimation::Skip); }
    void SetUseUnscaleTime(bool useUnscaleTime);

    /// These show the clip's start, or its end, and leave it stopped.
    void ResetAniStatus(bool callOnFinish);
    void SkipAniStatus(bool callOnFinish);

    bool CheckAnimationTargetExist() const { return static_cast<bool>(target); }

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { StopAllCoroutines(); }

    Routine PlayAfterDelay();
    /// Takes the first clip animation of the object or its children when no target is set, and stops it advancing
    /// on its own.
    void TakeTarget();
    /// None without a target.
    Ref<UIMGActiveAnimation> TakeStepper();
    void WithStepper(void (UIMGActiveAnimation::*operation)());

    Ref<UIMGActiveAnimation> _activeAni;
    Action _onFinished;
};

} // namespace Vesk
