/*
 * Follows a view set through the camera module to the shader global that rendering the camera
 * stack publishes. The camera is made perspective before Init, and the context is supplied before
 * the stack renders.
 */
#include "app/modules/CameraModule.h"

#include "platform/graphics/Shader.h"
#include "platform/scene/SceneObject.h"
#include "render/core/LumoUniforms.h"
#include "render/core/RenderCameraManager.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(CameraModuleTest, TheRigsUIModelViewReachesTheCameraStack) {
    const Ref<SceneObject> object = SceneObject::Create("Main Camera");
    object->tag = "MainCamera";
    object->AddComponent<Camera>()->orthographic = false;
    object->AddComponent<UltraCameraData>();
    const auto module = New<CameraModule>();
    module->Init();
    module->instance->SetUIModelOrthogonalVP(2, 2);

    // A perspective camera publishes the fake orthographic view that the rig set.
    const Ref<RenderCameraManager>& stack = RenderCameraManager::Instance();
    stack->InitContext(New<UltraRenderPipelineContext>());
    stack->RenderCameraStack();
    const Matrix4x4 view = Shader::GetGlobalMatrix(LumoUniforms::_Lumo_3DVIEW_MATRIX_VP);
    // Both arguments were 2, yet the expected scales differ: 0.25 across and 0.5 up, so swapped
    // axes would fail.
    EXPECT_FLOAT_EQ(view.Get(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(view.Get(1, 1), 0.5f);
}

} // namespace
} // namespace Vesk
