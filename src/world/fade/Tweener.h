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
    Multicast<void()> finishedCallbacks;
};

/// Drives a factor from 0 to 1 over a duration, once, in a loop or back and forth, while it is enabled. The frame loop
/// steps it.
class SCRIPT_CLASS("Vesk.Game.Escape") Tweener : public Component {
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
    static Ref<Tweener> Current() { return _current; }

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

private:
    friend struct TweenSteps;

    void Start() override { Update(); }
    void Update() override;
    /// The delay counts again from the next step.
    void OnDisable() override { _run.isStarted = false; }

    static inline Tweener* _current = nullptr;

    TweenRun _run;
};

/// The same as a plain object, with an `enabled` flag of its own: its owner calls `Update` once a frame.
class SCRIPT_CLASS("Vesk.Game.Escape") TweenerNoMono : public SteppedObject {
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
    static Ref<TweenerNoMono> Current() { return _current; }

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

    void Start() override { Update(); }
    void Update() override;
    /// The delay counts again from the next step.
    void OnDisable() override { _run.isStarted = false; }

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

protected:
    virtual void OnUpdate(float factor, bool isFinished) = 0;

    /// Begins a single run forward. Its finished callbacks stay.
    void Restart(float seconds);
    /// Jumps to the end of a run that has no duration, and runs no callback.
    void EndIfInstant();

private:
    friend struct TweenSteps;

    static inline TweenerNoMono* _current = nullptr;

    TweenRun _run;
};

} // namespace Vesk
