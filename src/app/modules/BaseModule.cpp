/*
 * Matches the canvas to the screen's width (0) or height (1), once when a scaler is set and again
 * at each call from the screen helper.
 */
#include "app/modules/BaseModule.h"

#include "core/game/ScreenResizeHelper.h"
#include "core/game/TimeHelper.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

void BaseModule::Destroy() {
    ScreenResizeHelper::RemoveCallback({this, &BaseModule::UpdateCanvasScale});
}

void BaseModule::Update() {
    ResManager::Instance()->Update();
    TimeHelper::Update();
    ScreenResizeHelper::Update();
}

void BaseModule::SetCanvasScale(Ref<CanvasScaler> scaler) {
    _canvasScaler = std::move(scaler);
    // A null scaler registers nothing, and UpdateCanvasScale then does nothing when called.
    if (!_canvasScaler)
        return;
    UpdateCanvasScale();
    ScreenResizeHelper::AddCallback({this, &BaseModule::UpdateCanvasScale});
}

void BaseModule::UpdateCanvasScale() {
    if (_canvasScaler)
        _canvasScaler->matchWidthOrHeight = ScreenResizeHelper::isFitWidth() ? 0 : 1;
}

} // namespace Vesk
