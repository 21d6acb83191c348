#include "app/modules/CameraModule.h"

#include "platform/graphics/Camera.h"
#include "render/core/RenderCameraManager.h"

namespace Vesk {

void CameraModule::Init() {
    // The rig lies above the render pipeline in the layers, so it reaches the camera stack through its delegate.
    GameCameraManager::setFakeOrthogonalVP = [](float size, float aspect) {
        RenderCameraManager::Instance()->SetFakeOrthogonalVP(size, aspect);
    };
    instance = Camera::main()->sceneObject()->AddComponent<GameCameraManager>();
    instance->AwakeProc();
}

} // namespace Vesk
