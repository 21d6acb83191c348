#pragma once

#include "platform/object/Marks.h"

#include <map>
#include <vector>

namespace Vesk {

/// The frame-rate meter of the performance statistics: the rate of each half-second window, the average of the last 60
/// windows, and how many windows fell below `LowFps`. Measuring pauses while any pause key is set, and the first frame
/// after a pause opens a new window. Main thread only.
class SCRIPT_CLASS("PerformanceStatic") FPSUtil {
public:
    static inline float Fps = 0;
    static inline float AverageFps = 30;
    static inline float LowFps = 18;
    /// Windows below `LowFps` since start; never reset.
    static inline int LowFpsCounter = 0;
    /// The last average was below `LowFps`.
    static inline bool IsLowFps = false;

    /// `t` is the real time since start-up, in seconds; it must be finite.
    static void Start(float t);
    /// Once per measured frame. A window closes at the first frame more than half a second after it opened; a time
    /// before it opened, from a clock that stepped back, opens it again there.
    static void Update(float t);
    /// The same for a measured frame that stands for `frames` frames of the engine, the others having gone by
    /// unmeasured.
    NO_SCRIPT static void Update(float t, int frames);
    static void SetPauseState(int key, bool isPause);
    /// Replaces every pause key with these, each not paused.
    static void InitPauseState(const std::vector<int>& keys, bool isPause);

    NO_SCRIPT static bool IsPaused() { return _pause; }
    NO_SCRIPT static const std::map<int, bool>& PauseStates() { return _pauseState; }
    /// Every figure, sum and pause key back as at start-up.
    NO_SCRIPT static void Reset();

private:
    static void RecomputePause();

    static inline bool _pause = false;
    /// A pause has ended since the last measured frame.
    static inline bool _reopenWindow = false;
    static inline std::map<int, bool> _pauseState;
    static inline float _updateInterval = 0.5f;
    static inline float _lastInterval = 0;
    static inline float _frames = 0;
    static inline float _statisticalTimes = 60;
    static inline float _statisticalAllFPS = 0;
    static inline float _statisticalAllCount = 0;
};

} // namespace Vesk
