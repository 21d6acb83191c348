#include "app/modules/CameraModule.h"

#include "platform/graphics/Camera.h"
#include "render/core/RenderCameraManager.h"

namespace Vesk {

void CameraModule::Init() {
    // The rig sits below the render pipeline, so the pipeline's view of the UI models is handed to it from here.
    GameCameraManager::setFakeOrthogonalVP = [](float size, float aspect) {
        RenderCameraManager::Instance()->SetFakeOrthogonalVP(size, aspect);
    };
    instance = Camera::main()->sceneObject()->AddComponent<GameCameraManager>();
    instance->AwakeProc();
}

} // namespace Vesk
