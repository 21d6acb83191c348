#include "app/Host.h"

#include "core/device/DevProperty.h"
#include "core/logging/ZLogger.h"
#include "platform/assets/Resources.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/tasks/FrameHook.h"
#include "support/Content.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

namespace Vesk {

namespace {

/// The delay that the game asks to be restarted after on its second frame; none asks nothing.
std::optional<int64_t> requestedDelay;
std::vector<int> answers;
int frames = 0;
/// From the second frame on no file may grow any further, as under a size limit that the log file has reached.
bool filesStopGrowing = false;

void PlayGame() {
    if (++frames == 2 && requestedDelay)
        answers.push_back(DevProperty::RestartGame(*requestedDelay));
    if (frames == 2 && filesStopGrowing) {
        const rlimit none{.rlim_cur = 0, .rlim_max = RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    if (filesStopGrowing)
        ZLogger::Error("frame {0} logs on", frames);
    Clock::Advance(0.1);
}

const FrameHook gameHook(FramePhase::AfterUpdate, PlayGame);

HostOptions Options(bool withoutAndroid) {
    frames = 0;
    answers.clear();
    // A bundle that an earlier test opened would hide the new one.
    if (const Ref<Bundle> builtin = Resources::BuiltinBundle())
        builtin->Unload(true);
    Testing::Pack({{"builtin.ab/Driver.scene", R"({"objects": [{"name": "Empty"}]})"}});
    HostOptions options;
    options.package = Application::packagePath();
    options.data = Application::persistentDataPath();
    options.headless = true;
    options.withoutAndroid = withoutAndroid;
    options.frames = 20;
    options.fixedStep = 0.1f;
    return options;
}

} // namespace

TEST(HostTest, RestartsWhenTheGameAsksAfterItsDelay) {
    requestedDelay = 500;
    EXPECT_TRUE(Host(Options(false)).Run());
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(frames, 6) << "the run ends once half a second has passed";
    EXPECT_FALSE(AndroidActivity::currentActivity);
}

TEST(HostTest, EndingBeforeTheDelayEndsWithoutARestart) {
    requestedDelay = 60'000;
    EXPECT_FALSE(Host(Options(false)).Run());
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(frames, 20);
}

TEST(HostTest, RefusesAMalformedRestart) {
    Host host(Options(false));
    const Ref<AndroidActivity> activity = AndroidActivity::currentActivity;
    EXPECT_FALSE(activity) << "the activity starts with the run";
    requestedDelay = -5;
    EXPECT_FALSE(host.Run());
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_EQ(frames, 20);
}

TEST(HostTest, RunsWithoutAnAndroidSide) {
    const Testing::LogCapture log;
    requestedDelay = 0;
    EXPECT_FALSE(Host(Options(true)).Run());
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_EQ(log.Count("Android can't call UtilsManager.restartGame"), 1);
    EXPECT_EQ(log.Count("RestartGame Error"), 1);
}

// The system ends a process that writes past its file-size limit, unless it takes the failed write as an error. The
// log file is written every frame and must not end the game for the size it has grown to.
TEST(HostTest, AFileSizeLimitReachedEndsNoRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            filesStopGrowing = true;
            requestedDelay.reset();
            Host(Options(true)).Run();
            // The quick exit skips the test process's own clean-up, so the scratch folder that holds its package and
            // data goes here. Only the exit code comes out: the test's standard error is a file that cannot grow
            // either.
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(Application::packagePath()).parent_path(), ignored);
            std::_Exit(frames == 20 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace Vesk
