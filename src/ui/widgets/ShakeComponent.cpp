#include "ui/widgets/ShakeComponent.h"

#include "platform/device/Handheld.h"
#include "platform/device/Input.h"

namespace Vesk {

void ShakeComponent::Init(OnShakeCb callback) {
    _cb = std::move(callback);
    initFlag = true;
    _hasReading = false;
}

void ShakeComponent::OnDisable() {
    _hasReading = false;
}

void ShakeComponent::Vibrate() {
    Handheld::Vibrate();
}

void ShakeComponent::Update() {
    if (!initFlag)
        return;
    const float y = Input::acceleration().y;
    // Measured from no reading, a phone held with its top end down at arming, or tilted so while the view was
    // hidden, counted as a shake.
    delY = std::exchange(_hasReading, true) ? y - hisY : 0;
    hisY = curY = y;
    if (delY > delYLimit)
        if (const OnShakeCb callback = _cb)
            callback();
}

} // namespace Vesk
