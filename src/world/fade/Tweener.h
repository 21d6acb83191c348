#pragma once

#include "platform/object/Delegate.h"
#include "platform/scene/Component.h"
#include "world/fade/TweenMethod.h"

namespace Vesk {

/// What a tweener needs of a component, for one that is a plain object and that its owner steps.
class SteppedObject : public Object {
public:
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    virtual void Start() = 0;
    virtual void Update() = 0;
    virtual void OnDisable() = 0;

private:
    bool _enabled = true;
};

/// Drives a factor from 0 to 1 over a duration, once, in a loop or back and forth, while it is enabled.
template <class Host>
class BasicTweener : public Host {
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
    static Ref<BasicTweener> Current() { return _current; }

    /// The factor's change per second. Its sign is the direction, which a changed duration turns forward again.
    float amountPerDelta();
    float tweenFactor() const { return _factor; }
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
    void RemoveFinishedCallback(const Action& callback) { _finishedCallbacks -= callback; }

    void Start() override { Update(); }
    void Update() override;
    /// The delay counts again from the next step.
    void OnDisable() override { _isStarted = false; }

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

protected:
    virtual void OnUpdate(float factor, bool isFinished) = 0;

    /// Begins a single run forward. Its finished callbacks stay.
    void Restart(float seconds);
    /// Jumps to the end of a run that has no duration, and runs no callback.
    void EndIfInstant();

private:
    void Finish();

    static inline BasicTweener* _current = nullptr;

    bool _isStarted = false;
    float _startTime = 0;
    float _rateDuration = 0;
    float _rate = 1000;
    float _factor = 0;
    Multicast<void()> _finishedCallbacks;
};

extern template class BasicTweener<Component>;
extern template class BasicTweener<SteppedObject>;

/// A tweener that the frame loop steps.
using Tweener = BasicTweener<Component>;
/// A tweener that is no component: its owner calls `Update` once a frame.
using TweenerNoMono = BasicTweener<SteppedObject>;

} // namespace Vesk
