#include "packer/TemporaryFolder.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/device/Random.h"
#include "platform/device/Screen.h"
#include "platform/device/Time.h"
#include "platform/object/LeakCheck.h"
#include "platform/scene/FrameLoop.h"
#include "support/AfterTest.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace Vesk;

namespace {

/// The frame loop catches errors and goes on, which would let a broken test pass.
void FailOnUnexpectedError(const std::string& message, const std::string&, LogType type) {
    if (type == LogType::Exception && !Testing::LogCapture::IsListening())
        ADD_FAILURE() << "The frame loop caught an error: " << message;
}

class Quitter : public testing::Environment {
    void TearDown() override { FrameLoop::Quit(); }
};

/// CTest runs each test in a process of its own, but a whole binary run by hand must give each test the same start:
/// what a test leaves in the folders and the device goes with it, and in the scenes where a folder asks for a quit.
class CleanSlate : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (Testing::QuitsAfterEachTest())
            FrameLoop::Quit();
        for (const std::string& folder : {Application::packagePath(), Application::persistentDataPath()}) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            std::filesystem::create_directories(folder, ignored);
        }
        Random::InitState(1);
        // Its methods may hold the test's locals.
        AndroidActivity::currentActivity = nullptr;
        Screen::SetSize(1280, 720);
        Time::setTimeScale(1);
    }
};

} // namespace

/// Singletons live for the whole process, so CTest runs each test in one of its own: with empty folders, a frozen clock
/// and a seeded random source.
int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::AddGlobalTestEnvironment(new Quitter);
    testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    std::signal(SIGPIPE, SIG_IGN);

    const TemporaryFolder scratch;
    scratch.HostApplication();
    // A death test of the thread-safe style runs this program anew, with a scratch folder of its own, and the child
    // ends by an exit inside the test that skips the clean-up at the end of this function.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
        static const std::string childScratch = scratch.path();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(childScratch, ignored);
        });
    }
    Clock::Freeze();
    Random::InitState(1);
    Console::AddListener(FailOnUnexpectedError);
    const int result = RUN_ALL_TESTS();
    CheckLeaksBeforeExit();
    return result;
}
