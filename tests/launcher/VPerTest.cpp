/*
 * Steps an intro video object through its frames and checks how it fits the screen, when it offers
 * to skip and how it ends. The tests set the component's fields before any frame runs, then read
 * the outcome from the component, the scene, the log or the VPER_SAW_PV_KEY preference. A
 * reference that turns false marks a destroyed object, which is how the end of the video is seen.
 */
#include "launcher/driver/VPer.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/device/Preferences.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

TEST(VPer, FitsByTheScreensShape) {
    const Ref object = SceneObject::Create("Video");
    const Ref video = object->AddComponent<VPer>();
    video->vp = object->AddComponent<VideoPlayer>();
    video->cscaler = object->AddComponent<CanvasScaler>();
    // Width over height decides: 1440 / 1080 = 1.33 fits horizontally with match 0, while 1920 /
    // 1080 = 1.78 and 2400 / 1080 = 2.22 fit vertically with match 1.
    const std::vector<std::tuple<int, int, VideoAspectRatio, float>> cases = {
        {1920, 1080, VideoAspectRatio::FitVertically, 1},
        {1440, 1080, VideoAspectRatio::FitHorizontally, 0},
        {2400, 1080, VideoAspectRatio::FitVertically, 1},
    };
    for (const auto& [width, height, fit, match] : cases) {
        video->ChangeFit(width, height);
        EXPECT_EQ(video->vp->aspectRatio, fit) << width;
        EXPECT_EQ(video->cscaler->matchWidthOrHeight, match) << width;
    }
}

TEST(VPer, OffersTheSkipButtonOnceTheVideoWasSeen) {
    const Testing::LogCapture log;
    // The preferences outlive a test: one that ran before may have seen the video.
    Preferences::DeleteKey("VPER_SAW_PV_KEY");
    // The passes build on each other: the first finds no key and leaves it at 1, which makes the
    // second show the button.
    for (const bool expectSkip : {false, true}) {
        const Ref object = SceneObject::Create("Video");
        const Ref button = SceneObject::Create("Skip");
        const Ref video = object->AddComponent<VPer>();
        video->skip = button->AddComponent<Button>();
        StepFrames(1);
        EXPECT_EQ(button->activeSelf(), expectSkip);
        StepFrames(2);
        EXPECT_FALSE(object) << "without a player the video ends at once";
        EXPECT_EQ(Preferences::GetInt("VPER_SAW_PV_KEY"), 1);
    }
}

// A video that could not play ends the intro, but was recorded as seen: the next start offered to skip it.
TEST(VPer, AMissingVideoCountsAsEndedAndNotAsSeen) {
    const Testing::LogCapture log;
    Preferences::DeleteKey("VPER_SAW_PV_KEY");
    const Ref object = SceneObject::Create("Video");
    const Ref video = object->AddComponent<VPer>();
    video->vp = object->AddComponent<VideoPlayer>();
    video->vp->setUrl("/nowhere/VerdanceVideo.m4v");
    RunUntil([&] { return !object; });
    EXPECT_EQ(log.Count("[VPer] video prepare error"), 1);
    // The key was deleted above, so 0 means that nothing was written.
    EXPECT_EQ(Preferences::GetInt("VPER_SAW_PV_KEY"), 0);
}

} // namespace
} // namespace Vesk
