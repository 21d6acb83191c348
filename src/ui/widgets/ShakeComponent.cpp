#include "ui/widgets/ShakeComponent.h"

#include "platform/device/Handheld.h"
#include "platform/device/Input.h"

namespace Vesk {

void ShakeComponent::Init(OnShakeCb callback) {
    _cb = std::move(callback);
    initFlag = true;
}

void ShakeComponent::Vibrate() {
    Handheld::Vibrate();
}

void ShakeComponent::Update() {
    if (!initFlag)
        return;
    const float y = Input::acceleration().y;
    delY = y - hisY;
    hisY = curY = y;
    if (delY > delYLimit)
        if (const OnShakeCb callback = _cb)
            callback();
}

} // namespace Vesk
