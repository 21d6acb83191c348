/*
 * Checks how an Action compares, keeps its receiver alive and fails when empty, and how a
 * Multicast orders, removes and calls its entries. A Recorder adds one letter per call to its log,
 * so one string shows which methods ran and in what order. The later tests change a list while it
 * is being called, or from a destructor while it is removing an entry, and look at what the calls
 * and copies saw.
 */
#include "platform/object/Delegate.h"

#include "support/Allocations.h"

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
    // One holder is the local `one`, the other the action itself.
    EXPECT_EQ(one->HolderCount(), 2);
    EXPECT_TRUE(action == Action(one.get(), &Recorder::A));
    EXPECT_FALSE(action == Action(one, &Recorder::B));
    EXPECT_FALSE(action == Action(New<Recorder>(), &Recorder::A));

    const auto lambda = [] {};
    // Two actions made from one lambda have no receiver and method in common, so they differ;
    // StandingFor, used in the last test, gives such a callable an identity to compare.
    EXPECT_FALSE(Action(lambda) == Action(lambda));
    EXPECT_TRUE(Action(lambda).HasTarget());
    EXPECT_FALSE(Action(+lambda).HasTarget());
    EXPECT_THROW(Action()(), MissingObjectError);
}

TEST(Multicast, KeepsOrderRemovesTheLastAndCallsACopy) {
    const auto recorder = New<Recorder>();
    Multicast<void()> list;
    // The entries behind this one still run in the first call, while the second call finds an
    // empty list.
    list += [&] { list.Clear(); };
    for (const auto method : {&Recorder::A, &Recorder::B, &Recorder::A, &Recorder::A})
        list += {recorder, method};
    list -= {recorder, &Recorder::A};
    list();
    list();
    EXPECT_EQ(recorder->log, "aba");
}

TEST(Multicast, ChangesMadeDuringACallOrToACopyLeaveTheWalkedListAsItWas) {
    const auto recorder = New<Recorder>();
    const Action a(recorder, &Recorder::A), b(recorder, &Recorder::B);
    Multicast<void()> list;
    list += a;
    // After the first call the list holds this lambda and b. The second walks those two, logs one
    // b, and its removal of the absent a changes nothing.
    list += [&] {
        list += b;
        list -= a;
    };
    list();
    EXPECT_EQ(recorder->log, "a") << "the call walks the list it began with";
    list();
    EXPECT_EQ(recorder->log, "ab");

    Multicast<void()> copy = list;
    copy += a;
    copy -= b;
    // The second call added b once more.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.Contains(a));
    EXPECT_TRUE(copy.Contains(a));
    EXPECT_EQ(copy.size(), 3u);
}

TEST(Multicast, AListThatNoCallWalksGrowsAndShrinksInPlace) {
    // A new list for each change made a list of thousands cost the square of their count, in copies and allocations.
    constexpr int count = 4000;
    std::vector<Action> callbacks;
    std::vector<Ref<Recorder>> receivers(count);
    for (Ref<Recorder>& receiver : receivers)
        callbacks.emplace_back(receiver = New<Recorder>(), &Recorder::A);
    Multicast<void()> list;
    const int64_t before = Testing::AllocationCount();
    for (const Action& callback : callbacks)
        list += callback;
    // Takes out the even indices. With the additions that makes 6000 changes under a limit of 40
    // allocations: room for a buffer that grows by doubling, none for a new list per change.
    for (int i = 0; i < count; i += 2)
        list -= callbacks[static_cast<size_t>(i)];
    const int64_t allocations = Testing::AllocationCount() - before;
    if (Testing::AllocationsAreOurs())
        EXPECT_LT(allocations, 40);
    ASSERT_EQ(list.size(), size_t(count / 2));
    list();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(receivers[static_cast<size_t>(i)]->log, i % 2 ? "a" : "") << i;
    list.Clear();
    EXPECT_FALSE(list);
}

TEST(Multicast, AnEntryWhoseEndChangesTheListIsRemovedWhole) {
    Multicast<void()> list;
    const auto recorder = New<Recorder>();
    const Action a(recorder, &Recorder::A), b(recorder, &Recorder::B);
    struct Remover : Object {
        ~Remover() override { (*list) -= other; }
        Multicast<void()>* list = nullptr;
        Action other;
    };
    const auto identity = New<Recorder>();
    {
        const auto remover = New<Remover>();
        remover->list = &list;
        remover->other = a;
        // Once the block ends, this captured Ref is the remover's last holder.
        list += Action::StandingFor(identity, [remover] {});
        list += a;
        list += b;
    }
    // The identity decides equality, so an empty lambda finds the entry. Dropping it destroys the
    // remover, whose destructor removes a from the same list in the middle of this removal.
    list -= Action::StandingFor(identity, [] {});
    list();
    EXPECT_EQ(recorder->log, "b");
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
} // namespace Vesk
