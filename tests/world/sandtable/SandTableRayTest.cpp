/*
 * Checks SandTableRayHelper against camera poses with known answers: the rectangle of ground in
 * view, whether a box is in view, how far a box spreads when projected, and what rays hit. The
 * fixture's tests share one posed camera and the helper from Instance(), and hand the camera over
 * through cm, without which the helper reports nothing as seen. The last test repeats the centre
 * ray over several screen sizes and render scales, with a new camera, ground and helper for each
 * case.
 */
#include "platform/device/Screen.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/object/Format.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/scene/ManualFrames.h"
#include "world/sandtable/SandTableRayHelper.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

class SandTableRayTest : public testing::Test {
protected:
    SandTableRayTest() {
        Screen::SetResolution(1081, 600, false);
        // At height 10, looking straight down with a 90 degree field and aspect 1, the view
        // reaches 10 * tan(45) = 10 units each way at y 0: x from -7 to 13, z from -6 to 14. The
        // bounds expected below rest on this pose.
        camera->transform()->setPosition({3, 10, 4});
        camera->transform()->setEulerAngles({90, 0, 0});
        camera->fieldOfView = 90;
        camera->setAspect(1);
    }

    const Ref<Camera> camera = SceneObject::Create("SandCamera")->AddComponent<Camera>();
    const Ref<SandTableRayHelper> helper = SandTableRayHelper::Instance();
};

TEST_F(SandTableRayTest, SeesTheGroundUnderItsCamera) {
    // This and the next check must come before cm is set, as they cover the helper without a
    // camera.
    EXPECT_EQ(helper->GetAABB(), SandTableRayHelper::AABBEmpty);
    EXPECT_FALSE(helper->CheckIsViewed({0, 0, 0}, {1, 1, 1})) << "no camera";
    helper->cm = camera;

    const Ref<AABB> ground = helper->GetAABB();
    EXPECT_NEAR(ground->minX, -7, 1e-3);
    EXPECT_NEAR(ground->maxX, 13, 1e-3);
    EXPECT_NEAR(ground->minZ, -6, 1e-3);
    EXPECT_NEAR(ground->maxZ, 14, 1e-3);
    EXPECT_NEAR(ground->point1.y, 0, 1e-4);

    // Tilted, the upper corners look above the horizon and are cut at the map's edge.
    camera->transform()->setEulerAngles({30, 0, 0});
    const Ref<AABB> far = helper->GetAABB();
    EXPECT_EQ(far->point2, Vector3(SandTableRayHelper::MapMin, 0, SandTableRayHelper::MapMax));
    EXPECT_EQ(far->point3, Vector3(SandTableRayHelper::MapMax, 0, SandTableRayHelper::MapMax));
    // A level ray never comes down to the ground, and a y of -0.0f can turn the sign of a
    // division, so this pins the limit to the side the ray points to.
    EXPECT_EQ(SandTableRayHelper::getDirArea({0, 5, 0}, {1, -0.0f, 0}, 0), Vector3(SandTableRayHelper::MapMax, 0, 0));
}

TEST_F(SandTableRayTest, TestsBoxesAgainstTheFrustumAndPicks) {
    helper->cm = camera;
    // Before any frame has taken the planes.
    EXPECT_TRUE(helper->CheckIsViewed({3, 0, 4}, {1, 1, 1}));
    EXPECT_FALSE(helper->CheckIsViewed({3, 20, 4}, {1, 1, 1})) << "behind the camera";
    EXPECT_FALSE(helper->CheckIsViewed({40, 0, 4}, {1, 1, 1}));
    // The box spans x 12.7 to 13.7 and the view ends at 13 on the ground, so its centre is outside
    // while a part is still seen.
    EXPECT_TRUE(helper->CheckIsViewed({13.2f, 0, 4}, {1, 1, 1})) << "across the edge";

    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // The top is at 9 + 2 = 11, over the camera's 10, so the box's own footprint is expected,
    // unscaled.
    helper->GetProjectionMaxMin({0, 9, 0}, {2, 4, 2}, minX, maxX, minZ, maxZ);
    EXPECT_EQ(std::tuple(minX, maxX, minZ, maxZ), std::tuple(-1.0f, 1.0f, -1.0f, 1.0f)) << "its top above the camera";
    // The top is 4 below the camera and the bottom 8, so the half width of 1 grows by 8 / 4 = 2,
    // measured from the box's own centre and not from the camera's x of 3.
    helper->GetProjectionMaxMin({0, 4, 0}, {2, 4, 2}, minX, maxX, minZ, maxZ);
    EXPECT_FLOAT_EQ(maxX, 2) << "seen from 10, a top at 6 over a bottom at 2 doubles";

    // A size given the wrong way round, as one taken from a mirrored object, is the same box.
    EXPECT_TRUE(helper->CheckIsViewed({13.2f, 0, 4}, {-1, -1, -1})) << "across the edge, inverted";
    EXPECT_FALSE(helper->CheckIsViewed({40, 0, 4}, {-1, -1, -1}));
    helper->GetProjectionMaxMin({0, 4, 0}, {-2, -4, -2}, minX, maxX, minZ, maxZ);
    EXPECT_EQ(std::tuple(minX, maxX, minZ, maxZ), std::tuple(-2.0f, 2.0f, -2.0f, 2.0f)) << "inverted";

    const Ref<SceneObject> hill = SceneObject::Create("Hill");
    hill->AddComponent<BoxCollider>()->setSize({4, 1, 4});
    hill->transform()->setPosition({3, 0, 4});
    helper->layer = -1;
    StepFrames(1);
    // A box 1 high centred on y 0 has its top at 0.5, right under the camera.
    EXPECT_NEAR(helper->hitCenter.y, 0.5f, 1e-3) << "the centre ray, through pixel 540";
    EXPECT_EQ(helper->RaycastName(Ray({3, 5, 4}, {0, -1, 0}), 100, -1), "Hill");
    EXPECT_EQ(helper->RaycastName(Ray({30, 5, 4}, {0, -1, 0}), 100, -1), "");
    EXPECT_EQ(SandTableRayHelper::Instance(), helper);
}

TEST(SandTableCentreTest, TheCentreRayGoesThroughTheCentreOfWhatTheCameraRenders) {
    struct Case {
        int width, height;
        float renderScale;
    };
    // At half scale a 1280x720 screen renders into 640x360, where the screen's middle, (640, 360),
    // is the target's corner. A centre taken from the wrong size therefore lands far from the
    // expected point.
    for (const Case c : {Case{1280, 720, 1}, Case{1280, 720, 0.5f}, Case{720, 1280, 0.75f}, Case{2400, 1080, 0.5f}}) {
        SCOPED_TRACE(Format("{0}x{1} at {2}", c.width, c.height, c.renderScale));
        Screen::SetResolution(c.width, c.height, false);
        const Ref<Camera> camera = SceneObject::Create("SandCamera")->AddComponent<Camera>();
        camera->transform()->setPosition({3, 10, 4});
        camera->transform()->setEulerAngles({60, 30, 0});
        camera->fieldOfView = 60;
        // The pipeline's cameras render into a target of the screen's size times the render scale.
        if (c.renderScale != 1)
            camera->setTargetTexture(New<RenderTexture>(Mathf::FloorToInt(float(c.width) * c.renderScale),
                                                        Mathf::FloorToInt(float(c.height) * c.renderScale), 24));
        const Ref<SceneObject> ground = SceneObject::Create("Ground");
        ground->AddComponent<BoxCollider>()->setSize({500, 0.002f, 500});
        const Ref<SandTableRayHelper> helper = SandTableRayHelper::Instance();
        helper->cm = camera;
        helper->layer = -1;
        helper->Hit();

        const Ray centre = camera->ViewportPointToRay({0.5f, 0.5f, 0});
        // Follows the ray down to y 0: with origin y 10 and a pitch of 60 degrees, direction y is
        // about -0.866 and the distance about 11.5. The ground's top is at 0.001, well within the
        // tolerance.
        const Vector3 underCentre = centre.origin - centre.direction * (centre.origin.y / centre.direction.y);
        EXPECT_LT(Vector3::Distance(helper->hitCenter, underCentre), 0.05f) << helper->hitCenter.ToString();
        DestroyImmediate(ground);
        DestroyImmediate(camera->sceneObject());
        // The centre is taken when the helper is enabled: a new one for the next screen.
        DestroyImmediate(helper->sceneObject());
    }
}

} // namespace
} // namespace Vesk
