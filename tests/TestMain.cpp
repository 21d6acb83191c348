#include "packer/TemporaryFolder.h"
#include "platform/device/Clock.h"
#include "platform/device/Random.h"
#include "platform/object/LeakCheck.h"
#include "platform/scene/FrameLoop.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <csignal>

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

} // namespace

/// Singletons live for the whole process, so CTest runs each test in one of its own: with empty folders, a frozen clock
/// and a seeded random source.
int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::AddGlobalTestEnvironment(new Quitter);
    std::signal(SIGPIPE, SIG_IGN);

    const TemporaryFolder scratch;
    scratch.HostApplication();
    Clock::Freeze();
    Random::InitState(1);
    Console::AddListener(FailOnUnexpectedError);
    const int result = RUN_ALL_TESTS();
    CheckLeaksBeforeExit();
    return result;
}
