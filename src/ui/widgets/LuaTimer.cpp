#include "ui/widgets/LuaTimer.h"

#include "platform/device/Time.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

void LuaTimer::Update() {
    timer -= Time::deltaTime();
    // A delay that is no number would keep the object for good.
    if (!(timer > 0))
        Destroy(sceneObject());
}

} // namespace Vesk
