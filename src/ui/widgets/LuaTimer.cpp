#include "ui/widgets/LuaTimer.h"

#include "platform/device/Time.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

void LuaTimer::Update() {
    timer -= Time::deltaTime();
    if (timer <= 0)
        Destroy(sceneObject());
}

} // namespace Vesk
