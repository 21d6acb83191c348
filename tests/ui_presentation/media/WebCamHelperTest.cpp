/*
 * Drives the camera preview helper with a faked device list and permission list. The tests start,
 * swap and stop the camera, stepping a frame after a start before they look at the texture, the
 * size and the rotation of the image. Both lists are static, so they are filled and emptied around
 * each test.
 */
#include "ui_presentation/media/WebCamHelper.h"

#include "support/CanvasFixture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

class WebCamHelperTest : public Test {
protected:
    void SetUp() override {
        // A device gives its name, whether it faces the front, and how far its picture is turned.
        // The back camera's 90 degrees and the front camera's mirroring make the two
        // distinguishable by the image's rotation.
        WebCamTexture::devices = {{"back", false, 90}, {"front", true, 0}};
        image = Testing::AddElement<RawImage>(Testing::MakeCanvas(), "Preview");
    }
    // The device's lists outlive the test.
    void TearDown() override {
        Permission::granted.clear();
        WebCamTexture::devices.clear();
    }

    Ref<RawImage> image;
};

TEST_F(WebCamHelperTest, WithoutPermissionNothingShows) {
    const Ref helper = WebCamHelper::Create(image, 64, 48);
    helper->StartCamera();
    StepFrames(1);
    EXPECT_FALSE(WebCamHelper::havePermission());
    EXPECT_FALSE(image->texture());
    // Without permission the swap leaves the index alone, unlike a swap on a camera that was
    // permitted and then stopped.
    helper->SwapCamera();
    EXPECT_EQ(helper->currentCamIndex(), 0);
    EXPECT_EQ(helper->WebCamTextureSize(), Vector2());
}

TEST_F(WebCamHelperTest, ShowsRotatesSwapsAndStops) {
    Permission::granted = {"android.permission.CAMERA"};
    const Ref helper = WebCamHelper::Create(image, 64, 48);
    helper->StartCamera();
    StepFrames(1);
    ASSERT_TRUE(WebCamHelper::havePermission());
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(helper->WebCamTextureSize(), Vector2(64, 48));
    EXPECT_EQ(helper->webCamTexture()->requestedFPS(), 24);
    // A turn of -90 degrees reads as 270 in Euler angles.
    EXPECT_NEAR(image->transform()->localEulerAngles().z, 270, 0.01) << "a picture turned by 90° is turned back";

    helper->SwapCamera();
    EXPECT_EQ(helper->currentCamIndex(), 1);
    EXPECT_NEAR(image->transform()->localEulerAngles().y, 180, 0.01) << "the front camera is mirrored";
    helper->StopCamera();
    EXPECT_FALSE(image->sceneObject()->activeSelf());
    // With two devices the index wraps from 1 back to 0.
    helper->SwapCamera();
    EXPECT_EQ(helper->currentCamIndex(), 0) << "a stopped camera only moves the index";

    // The list shrinks while the index points past it; the image goes while the camera runs.
    helper->SwapCamera();
    // The index is 1 with one device left, so the start has to fall back to 0.
    WebCamTexture::devices.pop_back();
    helper->StartCamera();
    StepFrames(1);
    EXPECT_EQ(helper->currentCamIndex(), 0);
    EXPECT_EQ(helper->webCamTexture()->deviceName(), "back");
    DestroyImmediate(image->sceneObject());
    // With the image destroyed, both calls must still return, and the stop must still let go of
    // the camera's texture.
    helper->SetRawImageRotate();
    helper->StopCamera();
    EXPECT_FALSE(helper->webCamTexture());

    WebCamHelper::Create(nullptr, 0, 0);
    // The permission is still in the granted list, but creating a helper clears the shared flag.
    EXPECT_FALSE(WebCamHelper::havePermission()) << "each helper starts again";
}

} // namespace
} // namespace Vesk
