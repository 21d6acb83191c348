#include "platform/scene/FrameLoop.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {
namespace {

/// The platform's tests end each one as the program ends: its scenes, bundles, tweens, workers and sound device go,
/// so that the next test of the same process starts as a new process would. The game's layers keep singletons that
/// a quit would take down for good, so their folders clear their own state instead.
struct Quitter final : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { FrameLoop::Quit(); }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new Quitter);
    return true;
}();

} // namespace
} // namespace Vesk::Testing
