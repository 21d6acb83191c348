#include "launcher/driver/MomentScreenshots.h"

#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

// Only the moments that the setting asks for are taken, each once, when the frame ends. A moment is taken once in a
// process, so a run of the test that follows another takes moments of new names; and the setting goes back as it was.
TEST(MomentScreenshots, TakesEachMomentAskedForOnceAtTheEndOfTheFrame) {
    static int runs = 0;
    const std::string moment = Format("update{0}", runs++);
    const Json before = Settings::Get("screenshots.moments");
    const ScopeExit restore([&] { Settings::Set("screenshots.moments", before); });
    Graphics::Open();
    const std::string update = MomentScreenshots::Folder() + "/" + moment + ".png";
    MomentScreenshots::Reach(moment);
    StepFrames();
    EXPECT_FALSE(fs::exists(update)) << "nothing is asked for";

    Settings::Set("screenshots.moments", Json::Parse(Format(R"(["{0}", "other"])", moment)));
    MomentScreenshots::Reach(moment);
    MomentScreenshots::Reach("elsewhere");
    EXPECT_FALSE(fs::exists(update));
    StepFrames();
    EXPECT_TRUE(fs::exists(update));
    EXPECT_FALSE(fs::exists(MomentScreenshots::Folder() + "/elsewhere.png"));

    fs::remove(update);
    MomentScreenshots::Reach(moment);
    StepFrames();
    EXPECT_FALSE(fs::exists(update)) << "taken once";
    EXPECT_TRUE(MomentScreenshots::IsTaken(moment));

    Settings::Set("screenshots.moments", Json(moment));
    EXPECT_THROW(MomentScreenshots::Reach("other"), DataError);
}

} // namespace
} // namespace Vesk
