/*
 * Checks that a wait gives false when its time runs out unmarked, and true once another thread has
 * marked the end, however late it asks.
 */
#include "platform/tasks/ThreadEnd.h"

#include <gtest/gtest.h>

#include <thread>

namespace Vesk {
namespace {

TEST(ThreadEndThreadTest, AWaitEndsWithTheMarkOrAtItsTimeout) {
    ThreadEnd silent;
    EXPECT_FALSE(silent.WaitFor(1)) << "no mark comes";

    ThreadEnd end;
    std::thread worker([&] { end.Mark(); });
    EXPECT_TRUE(end.WaitFor(60'000)) << "the mark wakes the wait long before its timeout";
    worker.join();
    EXPECT_TRUE(end.WaitFor(0)) << "a mark stays";
}

} // namespace
} // namespace Vesk
