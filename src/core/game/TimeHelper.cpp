#include "core/game/TimeHelper.h"

#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/graphics/Shader.h"

namespace Vesk {

void TimeHelper::Update() {
    _curTime = Time::time();
    _curRealTime = Time::unscaledTime();
    _curDeltaTime = Time::deltaTime();
    _curRealDeltaTime = Time::unscaledDeltaTime();
    _acceleration = Input::acceleration();

    // Shaders rely on the square in the third component.
    static const int unscaledTimeId = Shader::PropertyToID("_UnscaledTime");
    const float t = _curRealTime;
    Shader::SetGlobalVector(unscaledTimeId, Vector4(t / 20, t, t * t, t * 3));
}

} // namespace Vesk
