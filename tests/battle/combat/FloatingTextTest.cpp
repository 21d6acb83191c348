#include "battle/combat/CatUtil.h"
#include "core/game/ScreenResizeHelper.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/SceneObject.h"
#include "world/camera/GameCameraManager.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

/// The rig's main camera looking along +Z, and an orthographic UI camera at "URoot/UICamera", its plane at distance 0.
class FloatingTextTest : public testing::Test {
protected:
    FloatingTextTest() {
        ScreenResizeHelper::Init();
        const Ref<SceneObject> root = SceneObject::Create("URoot");
        const Ref<SceneObject> ui = SceneObject::Create("UICamera");
        ui->transform()->SetParent(root->transform());
        uiCamera = ui->AddComponent<Camera>();
        uiCamera->orthographic = true;
        main = SceneObject::Create("Main")->AddComponent<Camera>();
        main->transform()->setPosition({0, 0, -10});
        rig = main->sceneObject()->AddComponent<GameCameraManager>();
        rig->AwakeProc();
        rig->SetMainCamera();
    }
    ~FloatingTextTest() override { CatUtil::setIsMirror(false); }

    /// Where a point on the UI plane shows, in screen pixels.
    Vector3 OnScreen(Vector3 point) const { return uiCamera->WorldToScreenPoint(point); }

    Ref<Camera> uiCamera;
    Ref<Camera> main;
    Ref<GameCameraManager> rig;
};

TEST_F(FloatingTextTest, ALabelIsLiftedButKeptBelowTheTopOfTheScreen) {
    const auto top = static_cast<float>(ScreenResizeHelper::height());
    const float scale = ScreenResizeHelper::resolutionScale();
    ASSERT_GT(top, 0);
    const Vector3 centre = main->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(OnScreen(CatUtil::PosFunc({0, 0, 0}, 100)).y, centre.y, 0.5f) << "the lift only bounds the label";

    // A label whose top would pass the screen's edge is pushed down until it touches it.
    const Vector3 high = main->ScreenToWorldPoint({centre.x, top - 10, 10});
    EXPECT_NEAR(OnScreen(CatUtil::PosFunc(high, 100)).y, top - 100 / scale, 0.5f);
    // One exactly at the limit stays.
    const Vector3 limit = main->ScreenToWorldPoint({centre.x, top - 100 / scale, 10});
    EXPECT_NEAR(OnScreen(CatUtil::PosFunc(limit, 100)).y, top - 100 / scale, 0.5f);
}

TEST_F(FloatingTextTest, LabelsFollowTheMirroredView) {
    CatUtil::centerXVec = 1;
    const Vector3 plain = CatUtil::PosFunc({-1, 0, 0}, 0);
    CatUtil::setIsMirror(true);
    const Vector3 mirrored = CatUtil::PosFunc({3, 0, 0}, 0);
    EXPECT_LT(Vector3::Distance(plain, mirrored), 1e-3f);
    const Vector3 data = CatUtil::FlyDataPosFunc({3, 0, 0}, 20, 0, {0, 0}, 0);
    EXPECT_NEAR(OnScreen(data).x - OnScreen(mirrored).x, 20 / ScreenResizeHelper::resolutionScale(), 0.5f);
    CatUtil::centerXVec = 0;
}

} // namespace
} // namespace Vesk
