#include "platform/object/Delegate.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

struct Recorder : Object {
    void A() { log += 'a'; }
    void B() { log += 'b'; }

    std::string log;
};

TEST(Delegate, ComparesByReceiverAndMethodAndHoldsItsReceiver) {
    const auto one = New<Recorder>();
    const Action action(one, &Recorder::A);
    EXPECT_EQ(one->HolderCount(), 2);
    EXPECT_TRUE(action == Action(one.get(), &Recorder::A));
    EXPECT_FALSE(action == Action(one, &Recorder::B));
    EXPECT_FALSE(action == Action(New<Recorder>(), &Recorder::A));

    const auto lambda = [] {};
    EXPECT_FALSE(Action(lambda) == Action(lambda));
    EXPECT_TRUE(Action(lambda).HasTarget());
    EXPECT_FALSE(Action(+lambda).HasTarget());
    EXPECT_THROW(Action()(), MissingObjectError);
}

TEST(Multicast, KeepsOrderRemovesTheLastAndCallsACopy) {
    const auto recorder = New<Recorder>();
    Multicast<void()> list;
    list += [&] { list.Clear(); };
    for (const auto method : {&Recorder::A, &Recorder::B, &Recorder::A, &Recorder::A})
        list += {recorder, method};
    list -= {recorder, &Recorder::A};
    list();
    list();
    EXPECT_EQ(recorder->log, "aba");
}

} // namespace
} // namespace Vesk
