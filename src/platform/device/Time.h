#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// The frame's clocks, in seconds. All but `realtimeSinceStartup` stand still during a frame.
class SCRIPT_CLASS("Stage") Time {
public:
    /// Game time, which `timeScale` speeds up or stops. Inside a fixed step these give that step's time and length.
    PROPERTY static float time() { return static_cast<float>(_inFixedStep ? _fixedTime : _time); }
    PROPERTY static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }

    /// `deltaTime` averaged over the last few frames, which a single hitch moves little.
    PROPERTY static float smoothDeltaTime() { return _smoothDeltaTime; }

    PROPERTY static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    PROPERTY static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    PROPERTY static float realtimeSinceStartup();

    /// 0 before the first frame.
    PROPERTY static int frameCount() { return _frameCount; }

    /// Kept within 0 to 100.
    PROPERTY static float timeScale() { return _timeScale; }
    PROPERTY static void setTimeScale(float scale);

    /// Kept within 0.0001 to 10.
    PROPERTY static float fixedDeltaTime() { return _fixedDeltaTime; }
    PROPERTY static void setFixedDeltaTime(float seconds);

    /// A longer frame advances game time by this much only, so that a hitch cannot ask for fixed steps without end.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

private:
    friend class FrameLoop;
    friend class Task;

    static void BeginFrame(float seconds);
    /// Enters the next fixed step that is due, or leaves the last and gives false.
    static bool NextFixedStep();

    static inline double _time = 0;
    static inline double _unscaledTime = 0;
    static inline double _fixedTime = 0;
    static inline float _deltaTime = 0;
    static inline float _smoothDeltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _timeScale = 1;
    static inline int _frameCount = 0;
    static inline bool _inFixedStep = false;
};

} // namespace Vesk
