/*
 * Adds the rig component to the main camera and calls its AwakeProc directly.
 */
#include "app/modules/CameraModule.h"

#include "platform/graphics/Camera.h"

namespace Vesk {

void CameraModule::Init() {
    instance = Camera::main()->sceneObject()->AddComponent<GameCameraManager>();
    instance->AwakeProc();
}

} // namespace Vesk
