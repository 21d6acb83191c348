/*
 * Advances the frame's clocks by one frame length, then lets fixed steps catch up with game time.
 * `BeginFrame` comes first, then `NextFixedStep` until it gives false, which also turns `time` and
 * `deltaTime` back to the frame's values.
 */
#include "platform/device/Time.h"

#include "platform/device/Clock.h"

#include <cmath>

namespace Vesk {
namespace {

/// NaN gives `least`.
float Limit(float value, float least, float most) {
    return std::fmin(std::fmax(value, least), most);
}

} // namespace

float Time::realtimeSinceStartup() {
    return static_cast<float>(Clock::Seconds());
}

void Time::setTimeScale(float scale) {
    _timeScale = Limit(scale, 0, 100);
}

void Time::setFixedDeltaTime(float seconds) {
    _fixedDeltaTime = Limit(seconds, 0.0001f, 10);
}

void Time::BeginFrame(float seconds) {
    ++_frameCount;
    _unscaledDeltaTime = std::fmax(seconds, 0.0f);
    _unscaledTime += _unscaledDeltaTime;
    // Limited before scaling: 0.5 s at scale 2 gives 1/3 * 2, about 0.67 s.
    _deltaTime = Limit(seconds, 0, maximumDeltaTime) * _timeScale;
    _time += _deltaTime;
    _smoothDeltaTime = _frameCount == 1 ? _deltaTime : _smoothDeltaTime + (_deltaTime - _smoothDeltaTime) * 0.2f;
}

bool Time::NextFixedStep() {
    // With 0.05 s of game time and steps of 0.02 s, two steps run and the remaining 0.01 s waits
    // for a later frame.
    _inFixedStep = _fixedTime + _fixedDeltaTime <= _time;
    if (_inFixedStep)
        _fixedTime += _fixedDeltaTime;
    return _inFixedStep;
}

} // namespace Vesk
