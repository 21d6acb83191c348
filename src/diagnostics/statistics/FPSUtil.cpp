#include "diagnostics/statistics/FPSUtil.h"

namespace Vesk {

void FPSUtil::Start(float t) {
    _lastInterval = t;
    _frames = 0;
}

void FPSUtil::Update(float t) {
    if (_pause)
        return;
    ++_frames;
    if (t <= _lastInterval + _updateInterval)
        return;
    Fps = _frames / (t - _lastInterval);
    _frames = 0;
    _lastInterval = t;
    _statisticalAllFPS += Fps;
    ++_statisticalAllCount;
    if (Fps < LowFps)
        ++LowFpsCounter;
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
    _pause = false;
    for (const auto& [key, paused] : _pauseState)
        _pause = _pause || paused;
}

void FPSUtil::Reset() {
    Fps = 0;
    AverageFps = 30;
    LowFps = 18;
    LowFpsCounter = 0;
    IsLowFps = false;
    _pause = false;
    _pauseState.clear();
    _lastInterval = 0;
    _frames = 0;
    _statisticalAllFPS = 0;
    _statisticalAllCount = 0;
}

} // namespace Vesk
