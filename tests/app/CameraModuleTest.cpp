#include "app/modules/CameraModule.h"

#include "platform/graphics/Camera.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"

namespace Vesk::Testing {
namespace {

class CameraModuleTest : public RenderFixture {};

TEST_F(CameraModuleTest, TheRigHandsTheViewOfUIModelsToThePipeline) {
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::black());
    camera->sceneObject()->tag = "MainCamera";
    camera->orthographic = false;
    const auto module = New<CameraModule>();
    module->Init();
    ASSERT_TRUE(module->instance == GameCameraManager::Instance());

    GameCameraManager::Instance()->SetUIModelOrthogonalVP(2, 2);
    StepFrames();
    const Matrix4x4 view = Shader::GetGlobalMatrix(LumoUniforms::_Lumo_3DVIEW_MATRIX_VP);
    EXPECT_FLOAT_EQ(view.Get(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(view.Get(1, 1), 0.5f);
}

} // namespace
} // namespace Vesk::Testing
