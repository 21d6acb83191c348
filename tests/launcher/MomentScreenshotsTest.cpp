#include "launcher/driver/MomentScreenshots.h"

#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/scene/ManualFrames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

// Only the moments that the setting asks for are taken, each once, when the frame ends.
TEST(MomentScreenshots, TakesEachMomentAskedForOnceAtTheEndOfTheFrame) {
    Graphics::Open();
    const std::string update = MomentScreenshots::Folder() + "/update.png";
    MomentScreenshots::Reach("update");
    StepFrames();
    EXPECT_FALSE(fs::exists(update)) << "nothing is asked for";

    Settings::Set("screenshots.moments", Json::Parse(R"(["update", "other"])"));
    MomentScreenshots::Reach("update");
    MomentScreenshots::Reach("elsewhere");
    EXPECT_FALSE(fs::exists(update));
    StepFrames();
    EXPECT_TRUE(fs::exists(update));
    EXPECT_FALSE(fs::exists(MomentScreenshots::Folder() + "/elsewhere.png"));

    fs::remove(update);
    MomentScreenshots::Reach("update");
    StepFrames();
    EXPECT_FALSE(fs::exists(update)) << "taken once";
    EXPECT_TRUE(MomentScreenshots::IsTaken("update"));

    Settings::Set("screenshots.moments", Json("update"));
    EXPECT_THROW(MomentScreenshots::Reach("other"), DataError);
}

} // namespace
} // namespace Vesk
