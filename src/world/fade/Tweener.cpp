#include "world/fade/Tweener.h"

#include "platform/device/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/ScopeExit.h"

namespace Vesk {
namespace {

float Fraction(float value) {
    return value - std::floor(value);
}

} // namespace

template <class Host>
float BasicTweener<Host>::amountPerDelta() {
    if (duration != _rateDuration) {
        _rateDuration = duration;
        _rate = duration > 0 ? 1 / duration : 1000;
    }
    return _rate;
}

template <class Host>
void BasicTweener<Host>::setTweenFactor(float factor) {
    _factor = Mathf::Clamp01(factor);
}

template <class Host>
void BasicTweener<Host>::Play(bool forward) {
    _rate = std::copysign(amountPerDelta(), forward ? 1.0f : -1.0f);
    this->setEnabled(true);
    Update();
}

template <class Host>
void BasicTweener<Host>::Toggle() {
    _rate = _factor > 0 ? -amountPerDelta() : std::abs(amountPerDelta());
    this->setEnabled(true);
}

template <class Host>
void BasicTweener<Host>::ResetToBeginning() {
    _isStarted = false;
    _factor = _rate < 0 ? 1 : 0;
    Sample(_factor, false);
}

template <class Host>
void BasicTweener<Host>::Reset() {
    if (_isStarted)
        return;
    SetStartToCurrentValue();
    SetEndToCurrentValue();
}

template <class Host>
void BasicTweener<Host>::Sample(float factor, bool isFinished) {
    OnUpdate(ApplyTweenMethod(method, Mathf::Clamp01(factor), steeperCurves), isFinished);
}

template <class Host>
void BasicTweener<Host>::SetFinishedCallback(const Action& callback) {
    _finishedCallbacks.Clear();
    AddFinishedCallback(callback);
}

template <class Host>
void BasicTweener<Host>::AddFinishedCallback(const Action& callback) {
    if (!_finishedCallbacks.Contains(callback))
        _finishedCallbacks += callback;
}

template <class Host>
void BasicTweener<Host>::Update() {
    if (!this->enabled())
        return;
    const float now = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    if (!std::exchange(_isStarted, true))
        _startTime = now + delay;
    if (now < _startTime)
        return;

    _factor += (ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()) * amountPerDelta();
    const bool isBeyondAnEnd = _factor > 1 || _factor < 0;
    if (style == TweenStyle::PingPong && isBeyondAnEnd) {
        _factor = _factor > 1 ? 1 - Fraction(_factor) : Fraction(-_factor);
        _rate = -_rate;
    } else if (style == TweenStyle::Loop && _factor > 1) {
        _factor = Fraction(_factor);
    } else if (style == TweenStyle::Once && (duration == 0 || isBeyondAnEnd)) {
        Finish();
        return;
    }
    Sample(_factor, false);
}

template <class Host>
void BasicTweener<Host>::Finish() {
    const Ref self(this);
    setTweenFactor(_factor);
    Sample(_factor, true);
    if (duration == 0 || (_factor == 1 && _rate > 0) || (_factor == 0 && _rate < 0))
        this->setEnabled(false);

    // A callback may end another tweener, or add a callback for the next end of this one.
    const ScopeExit restore([outer = std::exchange(_current, this)] { _current = outer; });
    std::exchange(_finishedCallbacks, {})();
}

template <class Host>
void BasicTweener<Host>::Restart(float seconds) {
    _isStarted = false;
    duration = seconds;
    _factor = 0;
    _rate = std::abs(_rate);
    style = TweenStyle::Once;
    this->setEnabled(true);
    EndIfInstant();
}

template <class Host>
void BasicTweener<Host>::EndIfInstant() {
    if (duration > 0)
        return;
    Sample(1, true);
    this->setEnabled(false);
}

template class BasicTweener<Component>;
template class BasicTweener<SteppedObject>;

} // namespace Vesk
