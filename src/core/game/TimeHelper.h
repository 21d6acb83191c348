#pragma once

#include "platform/math/Vector3.h"

namespace Vesk {

/// The frame's times and the accelerometer, as they were when the base module last called `Update`.
class SCRIPT_CLASS("Vesk") TimeHelper {
public:
    static void Update();

    /// In seconds. The "real" ones ignore the time scale.
    PROPERTY static float curTime() { return _curTime; }
    PROPERTY static float curRealTime() { return _curRealTime; }
    PROPERTY static float curDeltaTime() { return _curDeltaTime; }
    PROPERTY static float curRealDeltaTime() { return _curRealDeltaTime; }

    PROPERTY static float AccelerationX() { return _acceleration.x; }
    PROPERTY static float AccelerationY() { return _acceleration.y; }
    PROPERTY static float AccelerationZ() { return _acceleration.z; }

private:
    static inline float _curTime = 0;
    static inline float _curRealTime = 0;
    static inline float _curDeltaTime = 0;
    static inline float _curRealDeltaTime = 0;
    static inline Vector3 _acceleration;
};

} // namespace Vesk
