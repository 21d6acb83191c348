#pragma once

#include "app/modules/CAppModule.h"
#include "platform/canvas/CanvasScaler.h"

namespace Vesk {

/// Ticks the resource manager, the time cache and the screen watcher, and keeps the UI canvas fitted to the screen.
class SCRIPT_CLASS("Vesk") BaseModule final : public CAppModule {
public:
    NO_SCRIPT void Destroy() override;
    NO_SCRIPT void Update() override;

    void SetCanvasScale(Ref<CanvasScaler> scaler);
    void UpdateCanvasScale();

private:
    Ref<CanvasScaler> _canvasScaler;
};

} // namespace Vesk
