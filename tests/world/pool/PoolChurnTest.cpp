/*
 * Puts the pool under random load and checks its bookkeeping after each step, then measures that a
 * settled pool runs without allocating. The churn test mixes new, repeated and dropped requests,
 * also from inside callbacks, while real loads finish in the background. After that it lets go of
 * everything and expects the pool to drain to its empty state. The bookkeeping check recounts from
 * the entries themselves and compares the result with the global counters.
 */
#include "support/Allocations.h"
#include "world/pool/PoolFixture.h"

#include <random>

namespace Vesk::Testing {
namespace {

/// What must hold between any two frames; empty when it does.
std::string BrokenInvariant() {
    // Both totals are rebuilt from the entries, so a counter that was raised or lowered once too
    // often shows up as a difference at the end.
    int parked = 0, loading = 0;
    for (const Ref<DuckLoadDict>& dict : DuckLoadMgr::Instance()->dicts()) {
        for (const auto& [id, res] : dict->dict()) {
            parked += res->cacheCount();
            loading += res->isLoad();
            const auto& queue = dict->waitLoadList();
            const bool queued = std::find(queue.begin(), queue.end(), res) != queue.end();
            const auto& done = dict->doneList();
            const bool listed = std::count(done.begin(), done.end(), res) == 1;
            // An entry may stand in the load queue only between being asked for and being started.
            // One that still needs a load, is loading or is done has no place there.
            if (queued && (res->needLoad() || res->isLoad() || res->done()))
                return res->path() + " is queued but not waiting to load";
            // Both tests are needed. An entry listed twice while not done makes `listed` false,
            // which agrees with done(), and only the count above 1 reveals it.
            if (listed != res->done() || std::count(done.begin(), done.end(), res) > 1)
                return res->path() + " is in the done list exactly while done";
            if (!res->done() && res->doneCount() > 0)
                return res->path() + " has served claims but no load";
            if (res->isLoad() && res->done())
                return res->path() + " is loading and done";
            // A waiting claim must not be marked as served and must point back to the entry that
            // holds it. The served list below has the opposite mark and the same back link.
            for (const Ref<DuckItem>& item : res->waitList())
                if (item->done() || item->res() != res)
                    return res->path() + " holds a wrong waiting claim";
            for (const Ref<DuckItem>& item : res->doneList())
                if (!item->done() || item->res() != res)
                    return res->path() + " holds a wrong served claim";
        }
    }
    if (parked != DuckDefine::cacheCount)
        return "cacheCount " + std::to_string(DuckDefine::cacheCount) + " != " + std::to_string(parked);
    // The number of running loads must match the counter and also stay within the limit loadNum.
    if (loading != DuckDefine::loadCount || loading > DuckDefine::loadNum)
        return "loadCount " + std::to_string(DuckDefine::loadCount) + " != " + std::to_string(loading);
    if (DuckLoadMgr::Instance()->prepareCount() < 0)
        return "negative preparation count";
    return "";
}

TEST_F(PoolTest, SeededChurnKeepsTheInvariantsAndDrains) {
    // A very short time until unloading makes entries expire during the run, so that loading,
    // parking and unloading overlap.
    DuckDefine::unLoadTime = 0.002f;
    // Registered under Ball's path as well. A handle whose first request is this id is made with
    // ResType_NoCache, but the type stays with the handle, so later requests can bring other ids
    // to it.
    const int uncached = StrForCS::AddStr("Ball");
    const std::vector<int> ids{box, ball, paint, missing, uncached, 0};
    // The fixed seed gives the same sequence of numbers in each run. The order in which loads
    // finish still varies, and callbacks draw from the same sequence, so two runs need not take
    // the same course.
    std::mt19937 random(20261228);
    // Yields 0 to n - 1. n must not be 0, which is why the branches below look at the list sizes
    // before they pick an element.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };

    std::vector<Ref<Requester>> requesters;
    std::vector<Ref<SmallDuck>> smalls;
    int smallCalls = 0;
    int frame = 0;
    // Between frames the workers get a moment, so that loads end while requests come and go.
    RunUntil([&] {
        // Zero to three operations per frame. Out of ten choices, three make a requester, two ask
        // again, two drop one, and the rest go to one-shot loads and to prepared copies.
        for (int op = pick(4); op > 0; --op) {
            const int choice = pick(10);
            // Requesters that gave their handle back inside a callback are removed here, outside
            // of it, so that none is picked again or destroyed while its own callback runs.
            std::erase_if(requesters, [](const Ref<Requester>& r) { return r->gone; });
            if (choice < 3 || requesters.empty()) {
                // First requests leave out the last id, 0. Repeated requests pick from all six, so
                // a slot can also be asked to become empty.
                const int id = ids[size_t(pick(5))];
                const Ref r = Requester::Asking(id, id == uncached ? DuckDefine::ResType_NoCache : 1, float(pick(80)));
                // Some requesters act from inside their callbacks: ask again, let go, or give the handle back.
                switch (pick(4)) {
                case 0:
                    // This replaces the handler that Asking installed, so it has to call Combine
                    // itself to swap the new object in. One time in three it then opens another
                    // request while the pool is still delivering this answer.
                    r->onOK = [&](Requester& self) {
                        self.handle->Combine();
                        if (pick(3) == 0)
                            self.handle->ReadyToWork(ids[size_t(pick(6))]);
                    };
                    break;
                case 1:
                    r->onCrash = [](Requester& self) {
                        self.handle->Del();
                        self.gone = true;
                    };
                    break;
                case 2:
                    r->onOK = [](Requester& self) {
                        self.handle->Combine();
                        self.handle->Dispose();
                    };
                    break;
                default:
                    break;
                }
                requesters.push_back(r);
            } else if (choice < 5) {
                requesters[size_t(pick(int(requesters.size())))]->handle->ReadyToWork(ids[size_t(pick(6))]);
            } else if (choice < 7) {
                const size_t at = size_t(pick(int(requesters.size())));
                requesters[at]->handle->Del();
                requesters.erase(requesters.begin() + std::ptrdiff_t(at));
            } else if (choice < 8) {
                Ref<SmallDuck> small =
                    DuckLoadMgr::Instance()->SimpleLoad(nullptr, [&](const Ref<EngineObject>&) { ++smallCalls; });
                small->ReadyToWork(ids[size_t(pick(5))]);
                smalls.push_back(small);
            } else if (choice < 9) {
                // Only Box and Ball get prepared copies, zero to two of them. The drain below
                // resets exactly these two.
                DuckLoadMgr::Instance()->SetPrepare(ids[size_t(pick(2))], 1, pick(3));
            } else if (!smalls.empty()) {
                smalls.back()->Del();
                smalls.pop_back();
            }
            // Checked after each operation as well as after the pool's update, so that a failure
            // points to the step that caused it.
            EXPECT_EQ(BrokenInvariant(), "") << "frame " << frame;
        }
        Pool().Update(Time::unscaledDeltaTime());
        EXPECT_EQ(BrokenInvariant(), "") << "frame " << frame;
        return ++frame == 600 || HasFailure();
    });
    // Stops before the drain if something broke, since a pool in a bad state might never become
    // empty.
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(smallCalls, 0);

    // Handles given back in the last frame are still in the list, because the clean-up runs before
    // an operation and not after the update.
    for (const Ref<Requester>& r : requesters)
        if (!r->gone)
            r->handle->Del();
    for (const Ref<SmallDuck>& small : smalls)
        small->Del();
    DuckLoadMgr::Instance()->SetPrepare(box, 1, 0);
    DuckLoadMgr::Instance()->SetPrepare(ball, 1, 0);
    // Entries leave the done list as their time runs out, so the pool has to keep ticking until no
    // shard holds a done or waiting entry and no load is running.
    Until([] {
        EXPECT_EQ(BrokenInvariant(), "");
        for (const Ref<DuckLoadDict>& dict : DuckLoadMgr::Instance()->dicts())
            if (dict->doneCount() > 0 || dict->waitCount() > 0)
                return false;
        return DuckDefine::loadCount == 0;
    });
    EXPECT_EQ(DuckDefine::cacheCount, 0);
    EXPECT_EQ(DuckLoadMgr::Instance()->prepareCount(), 0);
    // Entries stay in the dictionary after unloading. Being back in the state that needs a load is
    // what counts as empty.
    for (const Ref<DuckLoadDict>& dict : DuckLoadMgr::Instance()->dicts())
        for (const auto& [id, res] : dict->dict())
            EXPECT_TRUE(res->waitCount() == 0 && res->doneCount() == 0 && res->needLoad()) << res->path();
    for (const char* path : {"Box", "Ball", "Paint"})
        if (const Ref<ResItem> item = ResManager::Instance()->GetRes(path)) {
            // GetRes takes a reference of its own, so a count of 1 means that the pool has let go
            // of its share. It is released again right away. A null result is fine too and skips
            // the check.
            EXPECT_EQ(item->refCount(), 1) << path << ": only the reference just taken";
            item->ReleaseRef();
        }
    EXPECT_EQ(Pool().cachePool()->childCount(), DuckDefine::emptyCount) << "only the spare empty objects";
}

TEST_F(PoolTest, AWarmFrameAllocatesNothing) {
    std::vector<Ref<Requester>> requesters;
    for (int id : {box, ball, paint, box, ball})
        requesters.push_back(Requester::Asking(id, 1, 10));
    Until([&] {
        return std::all_of(requesters.begin(), requesters.end(),
                           [](const Ref<Requester>& r) { return bool(r->handle->ob()); });
    });
    // Box is already loaded, but this requester is 200 away, so its claim stays waiting. The
    // measured updates thus pass over served and unserved claims alike.
    const Ref waiting = Requester::Asking(box, 1, 200);
    // Lets one-time work finish first, such as lists growing to their final size.
    Ticks(30);
    const int64_t before = AllocationCount();
    for (int i = 0; i < 50; ++i)
        Pool().Update(0.001f);
    // Nothing but the updates runs between the two readings, so each allocation counted here
    // belongs to the pool.
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_FALSE(waiting->handle->ob());
    for (const Ref<Requester>& r : requesters)
        r->handle->Del();
    waiting->handle->Del();
}

} // namespace
} // namespace Vesk::Testing
