#include "core/game/TimeHelper.h"

#include "platform/device/Time.h"

namespace Vesk {

void TimeHelper::Update() {
    _curTime = Time::time();
    _curRealTime = Time::unscaledTime();
    _curDeltaTime = Time::deltaTime();
    _curRealDeltaTime = Time::unscaledDeltaTime();
}

} // namespace Vesk
