#pragma once

#include "platform/object/Delegate.h"
#include "platform/scene/Component.h"
#include "world/fade/TweenMethod.h"

namespace Vesk {

/// What a tweener needs of a component, for one that is a plain object and that its owner steps.
class SCRIPT_CLASS("Vesk.Game.Escape") SteppedObject : public Object {
public:
    PROPERTY bool enabled() const { return _enabled; }
    PROPERTY void setEnabled(bool enabled) { _enabled = enabled; }

    virtual void Start() = 0;
    virtual void Update() = 0;
    virtual void OnDisable() = 0;

private:
    bool _enabled = true;
};

/// Where a run stands. The two tweeners below share it, and the steps that move it.
struct TweenRun {
    bool isStarted = false;
    float startTime = 0;
    float rateDuration = 0;
    float rate = 1000;
    float factor = 0;
    /// Whether a method or style that does not exist has been logged.
    bool isMistakeReported = false;
    Multicast<void()> finishedCallbacks;
};

/// Drives a factor from 0 to 1 over a duration, once, in a loop or back and forth, while it is enabled. `Base` gives
/// it its `enabled` flag and its place in the frame: a component, or a plain object that its owner steps. `Self` is the
/// tweener class itself.
template <class Base, class Self>
class TweenerOf : public Base {
public:
    using Method = TweenMethod;
    using Style = TweenStyle;

    TweenMethod method = TweenMethod::Linear;
    TweenStyle style = TweenStyle::Once;
    bool ignoreTimeScale = true;
    float delay = 0;
    float duration = 1;
    bool steeperCurves = false;
    /// A `Begin` leaves the components of other groups than 0 alone.
    int tweenGroup = 0;

    /// The tweener whose finished callbacks are running.
    static Ref<Self> Current() { return _current; }

    /// The factor's change per second. Its sign is the direction, which a changed duration turns forward again.
    float amountPerDelta();
    float tweenFactor() const { return _run.factor; }
    void setTweenFactor(float factor);

    /// These enable the tweener and step it at once.
    void Play(bool forward = true);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    /// Turns round and enables, without a step.
    void Toggle();
    void ResetToBeginning();
    /// Before the run has started, takes the current value as both ends.
    void Reset();
    /// Eases a factor and applies it.
    void Sample(float factor, bool isFinished);

    /// Each runs once, when a run in the style `Once` next ends in a step. Equal callbacks count as one.
    void SetFinishedCallback(const Action& callback);
    void AddFinishedCallback(const Action& callback);
    void RemoveFinishedCallback(const Action& callback) { _run.finishedCallbacks -= callback; }

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

protected:
    virtual void OnUpdate(float factor, bool isFinished) = 0;

    /// Begins a single run forward. Its finished callbacks stay.
    void Restart(float seconds);
    /// Jumps to the end of a run that has no duration, and runs no callback.
    void EndIfInstant();

    /// One frame's step, which `Update` is.
    void Step();
    /// The delay counts again from the next step.
    void Pause() { _run.isStarted = false; }

private:
    friend struct TweenSteps;

    static inline Self* _current = nullptr;

    TweenRun _run;
};

/// A tweener that is a component: the frame loop steps it.
class SCRIPT_CLASS("Vesk.Game.Escape") Tweener : public TweenerOf<Component, Tweener> {
private:
    void Start() override { Step(); }
    void Update() override { Step(); }
    void OnDisable() override { Pause(); }
};

/// The same as a plain object, with an `enabled` flag of its own: its owner calls `Update` once a frame.
class SCRIPT_CLASS("Vesk.Game.Escape") TweenerNoMono : public TweenerOf<SteppedObject, TweenerNoMono> {
public:
    void Start() override { Step(); }
    void Update() override { Step(); }
    void OnDisable() override { Pause(); }
};

extern template class TweenerOf<Component, Tweener>;
extern template class TweenerOf<SteppedObject, TweenerNoMono>;

} // namespace Vesk
