#pragma once

#include "app/modules/CAppModule.h"
#include "world/camera/GameCameraManager.h"

namespace Vesk {

/// Puts the camera rig on the main camera. It is never registered: scripts drive the rig.
class SCRIPT_CLASS("Vesk") CameraModule final : public CAppModule {
public:
    NO_SCRIPT void Init() override;

    Ref<GameCameraManager> instance;
};

} // namespace Vesk
