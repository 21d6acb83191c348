#include "diagnostics/statistics/AndroidPlatformMemory.h"
#include "diagnostics/statistics/AutoCallbackTimer.h"
#include "diagnostics/statistics/FPSUtil.h"
#include "diagnostics/statistics/GenericPlatformMisc.h"
#include "diagnostics/statistics/JavaStringUtils.h"
#include "diagnostics/statistics/PingStaticManager.h"
#include "packer/TemporaryFolder.h"
#include "platform/device/AndroidActivity.h"
#include "platform/io/File.h"
#include "platform/object/Error.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <functional>

namespace Vesk {
namespace {

using namespace testing;

/// Runs `frames` frames evenly up to `until`, the last one exactly at it.
void Frames(float from, float until, int frames) {
    // Each time is computed from k rather than by adding up a step, so rounding errors do not
    // accumulate. The start time itself is not fed: Frames(0, 0.5f, 30) begins at 1/60 s.
    for (int k = 1; k <= frames; ++k)
        FPSUtil::Update(from + (until - from) * static_cast<float>(k) / static_cast<float>(frames));
}

class FPSUtilTest : public Test {
protected:
    // The meter is static, so a window or a paused key from an earlier test would otherwise carry
    // over.
    FPSUtilTest() { FPSUtil::Reset(); }
};

TEST_F(FPSUtilTest, WindowsCountLowRatesAndPauses) {
    FPSUtil::Start(0);
    Frames(0, 0.5f, 30);
    EXPECT_EQ(FPSUtil::Fps, 0) << "a window closes only after more than half a second";
    // The 31st frame closes the window: 31 / 0.5001 is about 61.99.
    FPSUtil::Update(0.5f + 1e-4f);
    EXPECT_NEAR(FPSUtil::Fps, 62, 0.05);
    EXPECT_EQ(FPSUtil::LowFpsCounter, 0);

    const float start = 0.5f + 1e-4f;
    // Seven frames up to 0.35 s leave the window open, and the eighth at 0.6 s closes it: 8 / 0.6
    // = 13.33, which counts as a low rate.
    for (int k = 1; k <= 7; ++k)
        FPSUtil::Update(start + 0.05f * static_cast<float>(k));
    FPSUtil::Update(start + 0.6f);
    EXPECT_NEAR(FPSUtil::Fps, 13.33, 0.01);
    EXPECT_EQ(FPSUtil::LowFpsCounter, 1);

    // The keys pause independently: releasing key 1 does not lift the pause that key 2 holds.
    FPSUtil::SetPauseState(2, true);
    FPSUtil::SetPauseState(1, false);
    Frames(start + 0.6f, 10, 100);
    EXPECT_NEAR(FPSUtil::Fps, 13.33, 0.01) << "nothing is counted while a key is paused";
    FPSUtil::SetPauseState(2, false);
    // This frame only marks the start of the new window and is not counted in it. Measured from
    // before the pause, the window would be more than ten seconds long.
    FPSUtil::Update(11);
    EXPECT_NEAR(FPSUtil::Fps, 13.33, 0.01) << "the first frame after the pause opens a window";
    Frames(11, 11.6f, 18);
    EXPECT_NEAR(FPSUtil::Fps, 30, 1e-3) << "the window after a pause of 10 s does not span it";
    EXPECT_EQ(FPSUtil::LowFpsCounter, 1);

    FPSUtil::SetPauseState(2, true);
    FPSUtil::InitPauseState({1, 2}, true);
    EXPECT_FALSE(FPSUtil::IsPaused()) << "the keys start again released";
}

TEST_F(FPSUtilTest, AveragesSixtyWindows) {
    FPSUtil::Start(0);
    // A step of 0.6 s exceeds the half second, so each update closes a window of its own with a
    // single frame in it, at 1 / 0.6 = 1.67 frames a second.
    for (int window = 1; window < 60; ++window)
        FPSUtil::Update(0.6f * static_cast<float>(window));
    // Until then the value is the one that the meter starts with, not a partial average of the 59
    // windows.
    EXPECT_EQ(FPSUtil::AverageFps, 30) << "the average holds until 60 windows have passed";
    // 36 = 60 × 0.6, the end of the sixtieth window.
    FPSUtil::Update(36);
    EXPECT_NEAR(FPSUtil::AverageFps, 1 / 0.6f, 1e-3);
    EXPECT_TRUE(FPSUtil::IsLowFps);
}

/// Times and counts that scripts can hand the meter: none opens a window for good, gives a rate of NaN or overflows.
TEST_F(FPSUtilTest, AClockThatStepsBackOpensTheWindowAgain) {
    // Started with a time in milliseconds, while the frames give seconds.
    FPSUtil::Start(5000);
    // A time before the window's start moves the start to that time. Without this the window would
    // stay open until the clock passed 5000.
    FPSUtil::Update(5);
    Frames(5, 6, 30);
    EXPECT_NEAR(FPSUtil::Fps, 30, 1e-3) << "the window runs from the first time before its start";
    Frames(6, 6.5f, 10);
    // Nine frames are in the open window by now, since the last one closed at 6.05. If they were
    // kept, the next rate would read (9 + 11) / 0.55 = 36 instead of 11 / 0.55 = 20.
    FPSUtil::Update(2);
    Frames(2, 3, 20);
    EXPECT_NEAR(FPSUtil::Fps, 20, 1e-3) << "the frames before the step back are not counted";
}

TEST_F(FPSUtilTest, TimesThatAreNotFiniteMeasureNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float t : {std::nanf(""), inf, -inf})
        EXPECT_THROW(FPSUtil::Start(t), ArgumentError) << t;
    FPSUtil::Start(0);
    for (const float t : {std::nanf(""), inf, -inf}) {
        // The frame is counted, but the window can neither close nor move its start on such a
        // time.
        FPSUtil::Update(t);
        EXPECT_EQ(FPSUtil::Fps, 0) << t;
    }
    FPSUtil::LowFpsCounter = std::numeric_limits<int>::max();
    FPSUtil::Update(1);
    // Three skipped frames and this one over one second make 4.
    EXPECT_NEAR(FPSUtil::Fps, 4, 1e-4) << "the frames of the skipped times count";
    // The low rate raises the counter from its largest value, which must wrap rather than overflow
    // as a signed addition.
    EXPECT_EQ(FPSUtil::LowFpsCounter, std::numeric_limits<int>::min()) << "the count wraps";
    FPSUtil::Update(2);
    EXPECT_EQ(FPSUtil::Fps, 1);
    FPSUtil::SetPauseState(2, true);
    FPSUtil::SetPauseState(2, false);
    FPSUtil::Update(std::nanf(""));
    // If the NaN before it had been taken as the window's start, no later comparison with it could
    // close the window.
    FPSUtil::Update(12);
    EXPECT_EQ(FPSUtil::Fps, 1) << "a time that is not finite after a pause leaves the next to open the window";
    Frames(12, 12.6f, 18);
    EXPECT_NEAR(FPSUtil::Fps, 30, 1e-3);

    const Ref timer = New<AutoCallbackTimer>();
    int fired = 0;
    timer->SetTimer([&] { ++fired; }, std::nanf(""), AutoCallbackTimer::TimerType::Linear);
    // Comparisons with NaN are false, so the due time is not reached even at infinity.
    for (const float t : {0.0f, 1e9f, inf})
        timer->Update(t);
    EXPECT_EQ(fired, 0) << "a timer armed at NaN never fires";
}

TEST(PingStaticManagerTest, AveragesAndResets) {
    const Ref pings = New<PingStaticManager>();
    EXPECT_EQ(pings->GetAvgPing(), 0);
    for (const int ping : {40, 50, 61})
        pings->SetPing(ping);
    // 151 / 3 is cut down to the whole number 50.
    EXPECT_EQ(pings->GetAvgPing(), 50);
    EXPECT_EQ(pings->GetMaxPing(), 61);
    pings->Reset();
    // Reset clears the average and the maximum but keeps the latest ping, so a report sent before
    // the next measurement still has a value.
    EXPECT_EQ(pings->GetPing(), 61);
    EXPECT_EQ(pings->GetAvgPing(), 0);
    EXPECT_EQ(pings->GetMaxPing(), 0);

    // The total does not overflow in a long session.
    for (int k = 0; k < 3; ++k)
        pings->SetPing(2'000'000'000);
    // The sum is 6,000,000,000, beyond a 32-bit integer, although each ping and the average fit in
    // one.
    EXPECT_EQ(pings->GetAvgPing(), 2'000'000'000);
}

TEST(PlatformMemoryTest, ReadsTheKernelsFiles) {
    const TemporaryFolder folder;
    AndroidPlatformMemory::meminfoPath = folder.path() + "/meminfo";
    AndroidPlatformMemory::statusPath = folder.path() + "/status";
    WriteFileAtomically(AndroidPlatformMemory::meminfoPath,
                        AsBytes("MemTotal:        1000 kB\nMemFree:  300 kB\nCached: 800 kB\nSwapFree: 7 kB\n"));
    WriteFileAtomically(AndroidPlatformMemory::statusPath,
                        AsBytes("VmPeak:\t  90 kB\nVmSize:\t 120 kB\nVmHWM:\t 50 kB\nVmRSS:\t 40 kB\n"));
    const Ref probe = New<AndroidPlatformMemory>();
    PlatformMemoryStats stats = probe->GetStats();
    EXPECT_EQ(stats.TotalPhysical, 1000u);
    // 300 + 800 = 1100 is more than the total, so the result is held at 1000.
    EXPECT_EQ(stats.AvailablePhysical, 1000u) << "free and cached, up to the total";
    EXPECT_EQ(stats.AvailableVirtual, 7u);
    // VmPeak says 90 while VmSize says 120, so the larger one is reported.
    EXPECT_EQ(stats.PeakUsedVirtual, 120u) << "the peak is at least the current size";
    EXPECT_EQ(stats.UsedVirtual, 120u);
    EXPECT_EQ(stats.PeakUsedPhysical, 50u);
    EXPECT_EQ(stats.UsedPhysical, 40u);

    // MemAvailable is the kernel's own estimate and replaces the sum of free and cached. The probe
    // then keeps its total of 1000 and ignores the 2000 written here.
    WriteFileAtomically(AndroidPlatformMemory::meminfoPath, AsBytes("MemAvailable: 640 kB\nMemTotal: 2000 kB\n"));
    stats = probe->GetStats();
    EXPECT_EQ(stats.AvailablePhysical, 640u);
    EXPECT_EQ(stats.TotalPhysical, 1000u) << "the total is read only without an estimate";

    struct Case {
        const char* text;
        uint64_t value;
    };
    // A value counts only as plain digits followed by the unit kB. A missing key, unit or number
    // and a negative number all read as 0 instead of failing.
    for (const auto& [text, value] : {Case{"Key: 12 kB\n", 12}, Case{"Key: 12\n", 0}, Case{"Key: x kB\n", 0},
                                      Case{"Other: 3 kB\n", 0}, Case{"Key:  kB\n", 0}, Case{"Key: -5 kB\n", 0}})
        EXPECT_EQ(AndroidPlatformMemory::ReadValue(text, "Key:"), value) << text;

    // A new probe has no total from the test's files. From here on the paths lead to the running
    // system, so only relations between the figures can be checked.
    const Ref self = New<AndroidPlatformMemory>();
    AndroidPlatformMemory::meminfoPath = "/proc/meminfo";
    AndroidPlatformMemory::statusPath = "/proc/self/status";
    stats = self->GetStats();
    EXPECT_GT(stats.AvailablePhysical, 0u);
    EXPECT_GT(stats.UsedPhysical, 0u);
    EXPECT_GE(stats.PeakUsedPhysical, stats.UsedPhysical);
}

TEST(PlatformMiscTest, TemperatureComesFromTheBatteryBroadcast) {
    EXPECT_EQ(New<GenericPlatformMisc>()->GetDeviceTemperatureLevel(), -1);
    EXPECT_EQ(New<ApplePlatformMisc>()->GetDeviceTemperatureLevel(), -1);
    const PlatformMemoryStats apple = New<ApplePlatformMemory>()->GetStats();
    // The fields are unsigned, so a zero sum shows that all three are zero.
    EXPECT_EQ(apple.AvailablePhysical + apple.UsedPhysical + apple.TotalPhysical, 0u);

    EXPECT_EQ(New<AndroidPlatformMisc>()->GetDeviceTemperatureLevel(), -1) << "no Android side";
    AndroidActivity::currentActivity = New<AndroidActivity>();
    // Android gives the battery temperature in tenths of a degree, so 312 becomes 31.2.
    AndroidActivity::currentActivity->batteryTemperature = 312;
    const Ref misc = New<AndroidPlatformMisc>();
    EXPECT_FLOAT_EQ(misc->GetDeviceTemperatureLevel(), 31.2f);
    // The same probe must follow the change, which shows that it asks again on each call.
    AndroidActivity::currentActivity->batteryTemperature = 405;
    EXPECT_FLOAT_EQ(misc->GetDeviceTemperatureLevel(), 40.5f);

    JavaStringUtils::ShowAsToast("加载完成");
    EXPECT_THAT(AndroidActivity::currentActivity->toasts, ElementsAre("加载完成"));

    // A call that fails on the Java side leaves the temperature not available, and says why.
    for (const std::string method : {"getApplication", "registerReceiver", "getIntExtra"}) {
        const Testing::LogCapture log;
        // A new activity drops the method that the previous round replaced, so exactly one step
        // fails in each round.
        AndroidActivity::currentActivity = New<AndroidActivity>();
        AndroidActivity::currentActivity->Define(
            method, [method](const std::vector<Any>&) -> Any { throw Error("the Java side failed in " + method); });
        EXPECT_EQ(New<AndroidPlatformMisc>()->GetDeviceTemperatureLevel(), -1) << method;
        EXPECT_EQ(log.Count("The device temperature could not be read: the Java side failed in " + method), 1);
    }
    // The activity is static, and later tests expect no Android side.
    AndroidActivity::currentActivity = nullptr;
}

/// A probe asked before the Android side is up, or whose first call fails there, reads the temperature once the
/// Android side answers: the statistics reporter keeps one probe for its life.
TEST(PlatformMiscTest, AProbeThatFailedFirstReadsTheTemperatureLater) {
    // Three ways for the first call to find nothing: no activity at all, a method that throws, and
    // one that returns an empty value.
    const std::function<void()> firstTries[] = {
        [] { AndroidActivity::currentActivity = nullptr; },
        [] {
            AndroidActivity::currentActivity = New<AndroidActivity>();
            AndroidActivity::currentActivity->Define("getApplication",
                                                     [](const std::vector<Any>&) -> Any { throw Error("not yet"); });
        },
        [] {
            AndroidActivity::currentActivity = New<AndroidActivity>();
            AndroidActivity::currentActivity->Define("getApplication", [](const std::vector<Any>&) { return Any(); });
        },
    };
    int index = 0;
    for (const auto& firstTry : firstTries) {
        const Testing::LogCapture log;
        // The probe is made before the first try and used again after it, so a failure remembered
        // inside it would show in the second reading.
        const Ref misc = New<AndroidPlatformMisc>();
        firstTry();
        EXPECT_EQ(misc->GetDeviceTemperatureLevel(), -1) << index;
        AndroidActivity::currentActivity = New<AndroidActivity>();
        AndroidActivity::currentActivity->batteryTemperature = 287;
        EXPECT_FLOAT_EQ(misc->GetDeviceTemperatureLevel(), 28.7f) << index++;
    }
    AndroidActivity::currentActivity = nullptr;
}

TEST(AutoCallbackTimerTest, GapsDoubleUpToTheirLimit) {
    const Ref timer = New<AutoCallbackTimer>();
    std::vector<float> fired;
    float now = 0;
    // An update before any timer is set must do nothing, however late its time.
    timer->Update(1e9f);
    timer->SetTimer([&] { fired.push_back(now); }, 100, AutoCallbackTimer::TimerType::Exponential);
    for (now = 100; now <= 100 + 5580 + 1800; now += 1)
        timer->Update(now);
    // A call is due only once the time has passed its due time, so the timer set at 100 fires at
    // 101. The gaps are 60, 120, 240, 480 and 960, and the next one, 1920, is held at 1800.
    EXPECT_THAT(fired, ElementsAre(101, 161, 281, 521, 1001, 1961, 3761, 5561, 7361));

    fired.clear();
    timer->SetTimer([&] { fired.push_back(now); }, 0, AutoCallbackTimer::TimerType::Linear);
    for (now = 0; now <= 601; now += 1)
        timer->Update(now);
    // Linear gaps stay at 300: due at 0, 300 and 600, each fired by the next update one second
    // later.
    EXPECT_THAT(fired, ElementsAre(1, 301, 601));

    fired.clear();
    now = 5000;
    for (int k = 0; k < 3; ++k)
        timer->Update(now);
    // The next due time is counted from the previous due time, not from now. After 601 the calls
    // due at 900, 1200 and 1500 are all overdue at 5000, and each update fires one of them.
    EXPECT_EQ(fired.size(), 3u) << "overdue calls catch up one per update";
}

} // namespace
} // namespace Vesk
