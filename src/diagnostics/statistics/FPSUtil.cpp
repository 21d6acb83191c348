#include "diagnostics/statistics/FPSUtil.h"

#include "platform/object/Error.h"
#include "platform/object/Format.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

void FPSUtil::Start(float t) {
    // A window that opened at NaN or infinity would never close, and the meter would go quiet for good.
    if (!std::isfinite(t))
        throw ArgumentError(Format("FPSUtil.Start needs a finite time in seconds, not {0}", t));
    _lastInterval = t;
    _frames = 0;
}

void FPSUtil::Update(float t) {
    Update(t, 1);
}

void FPSUtil::Update(float t, int frames) {
    if (_pause)
        return;
    // The window open when the pause began would span the pause, a long load or a stay in the background, and report a
    // rate far below the truth: the first frame after it opens a new one, its frames standing for the pause. A time
    // that is not finite opens none, so the frame after it does.
    if (_reopenWindow && std::isfinite(t)) {
        _reopenWindow = false;
        _lastInterval = t;
        _frames = 0;
        return;
    }
    // A time before the window opened, from a clock that stepped back or a start given in another unit, would keep the
    // window open until the clock caught up again, and the meter silent all that while: the window opens again here.
    if (std::isfinite(t) && t < _lastInterval) {
        _lastInterval = t;
        _frames = 0;
        return;
    }
    _frames += static_cast<float>(std::max(frames, 0));
    // A time that is not finite closes no window: NaN would give a rate of NaN, and infinity would keep every later
    // window open.
    if (!std::isfinite(t) || !(t > _lastInterval + _updateInterval))
        return;
    Fps = _frames / (t - _lastInterval);
    _frames = 0;
    _lastInterval = t;
    _statisticalAllFPS += Fps;
    ++_statisticalAllCount;
    // A script may set the count to any int.
    if (Fps < LowFps)
        LowFpsCounter = static_cast<int>(static_cast<unsigned>(LowFpsCounter) + 1u);
    if (_statisticalAllCount >= _statisticalTimes) {
        AverageFps = _statisticalAllFPS / _statisticalAllCount;
        IsLowFps = AverageFps < LowFps;
        _statisticalAllFPS = 0;
        _statisticalAllCount = 0;
    }
}

void FPSUtil::SetPauseState(int key, bool isPause) {
    _pauseState[key] = isPause;
    RecomputePause();
}

void FPSUtil::InitPauseState(const std::vector<int>& keys, bool) {
    _pauseState.clear();
    for (const int key : keys)
        _pauseState[key] = false;
    RecomputePause();
}

void FPSUtil::RecomputePause() {
    const bool wasPaused = _pause;
    _pause = false;
    for (const auto& [key, paused] : _pauseState)
        _pause = _pause || paused;
    _reopenWindow = _reopenWindow || (wasPaused && !_pause);
}

void FPSUtil::Reset() {
    Fps = 0;
    AverageFps = 30;
    LowFps = 18;
    LowFpsCounter = 0;
    IsLowFps = false;
    _pause = false;
    _reopenWindow = false;
    _pauseState.clear();
    _lastInterval = 0;
    _frames = 0;
    _statisticalAllFPS = 0;
    _statisticalAllCount = 0;
}

} // namespace Vesk
