/*
 * Runs the same pseudo-random calls on a real ResCachePool and on a plain model of it, and reports
 * the first point where they part. The test draws four numbers per call from a seeded generator;
 * Differs turns them into a path, an item and an operation, applies that to both sides and
 * compares entries, lookups and counts. An item is known by one index on both sides, so the real
 * and the model lists must grow together. The sweep settings are static members of ResCachePool
 * that the model reads too.
 */
#include "core/game/TimeHelper.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "resources/manager/ResCachePool.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <random>

namespace Vesk::Testing {
namespace {

/// What the cache must hold after each call, kept as plainly as it can be said.
struct PlainCache {
    struct Item {
        // May fall below zero, as Differs also releases items that nobody requested; eviction
        // therefore tests for less than 1.
        int count = 0;
        float requestTime = 0;
        // Set once by Destroy. A spent item can stay in the entries, where lookups by path pass
        // over it.
        bool spent = false;
        std::vector<size_t> dependencies;
    };
    struct Entry {
        std::string path;
        size_t item;
        /// Still to be examined by the sweep under way.
        bool pending = false;
    };

    std::vector<Item> items;
    // Oldest first, with each path at most once, since Add appends only when the path is free.
    std::vector<Entry> entries;
    bool sweeping = false;
    bool firstStep = false;
    float lastCheck = 0;
    float lastStep = 0;

    // Counts once per route, not once per item: if A depends on B and C, and both depend on D,
    // adding 1 to A adds 2 to D. The recursion ends because dependencies are older items.
    void AddToTree(size_t item, int count) {
        items[item].count += count;
        for (size_t dependency : items[item].dependencies)
            AddToTree(dependency, count);
    }
    void Touch(size_t item, float now) {
        items[item].requestTime = now;
        for (size_t dependency : items[item].dependencies)
            Touch(dependency, now);
    }
    void Destroy(size_t item) {
        // A second destroy must change nothing, or the dependencies would be released twice. The
        // item's own count is left as it is.
        if (std::exchange(items[item].spent, true))
            return;
        for (size_t dependency : items[item].dependencies)
            AddToTree(dependency, -1);
    }
    Entry* Find(const std::string& path) {
        const auto found = std::ranges::find(entries, path, &Entry::path);
        return found == entries.end() ? nullptr : &*found;
    }
    std::optional<size_t> Get(const std::string& path) {
        const Entry* entry = Find(path);
        return entry && !items[entry->item].spent ? std::optional(entry->item) : std::nullopt;
    }
    void Add(const std::string& path, size_t item) {
        // A live entry keeps its path and the newcomer is not cached; a spent one makes way, and
        // its successor goes to the end as the newest.
        if (const Entry* entry = Find(path); entry && items[entry->item].spent)
            RemoveItem(entry->item);
        // Looked up afresh, because the removal above may have shifted the entries and left the
        // earlier pointer stale.
        if (!Find(path))
            entries.push_back({path, item});
    }
    void RemovePath(const std::string& path) {
        // A spent entry is not removed by path; RemoveItem, eviction, ClearAll or a new Add takes
        // it out.
        if (const Entry* entry = Find(path); entry && !items[entry->item].spent)
            entries.erase(entries.begin() + (entry - entries.data()));
    }
    void RemoveItem(size_t item) {
        if (const auto found = std::ranges::find(entries, item, &Entry::item); found != entries.end())
            entries.erase(found);
    }
    /// From the newest entry to the oldest; the age test is skipped without a clear time.
    void Evict(int examine, int destroy, std::optional<float> clearTime, bool pendingOnly, float now) {
        int examined = 0, destroyed = 0;
        // Walking backwards lets an entry be erased without shifting those still to come. It also
        // matters for counts: if the newest entry holds the last reference on an older one,
        // destroying it brings that count from 1 to 0, and the older one can go in the same walk.
        for (size_t i = entries.size(); i-- > 0 && examined < examine && destroyed < destroy;) {
            if (pendingOnly && !entries[i].pending)
                continue;
            // Cleared whether or not the entry is evicted, so one sweep examines it once. Entries
            // skipped above do not use up the examine limit.
            if (pendingOnly)
                entries[i].pending = false;
            ++examined;
            const Item& item = items[entries[i].item];
            if (item.count < 1 && (!clearTime || now > item.requestTime + *clearTime)) {
                // Copied out first, as the erase invalidates the entry it is read from.
                const size_t gone = entries[i].item;
                entries.erase(entries.begin() + std::ptrdiff_t(i));
                Destroy(gone);
                ++destroyed;
            }
        }
    }
    void Update(float now) {
        if (sweeping) {
            if (now > lastStep + ResCachePool::CHECK_STEP_TIME) {
                // What was cached before the first step is the sweep's; what comes later waits for the next.
                if (std::exchange(firstStep, false))
                    for (Entry& entry : entries)
                        entry.pending = true;
                Evict(ResCachePool::CHECK_STEP_NUM, ResCachePool::CHECK_DEL_MAX_NUM, ResCachePool::CLEAR_TIME, true,
                      now);
                // Entries added since the first step are not pending, so they cannot prolong the
                // sweep.
                sweeping = std::ranges::any_of(entries, &Entry::pending);
                lastStep = now;
            }
        } else if (now > lastCheck + ResCachePool::CHECK_TIME) {
            // This call only opens the sweep; the first step waits for a later update. The time to
            // the next sweep runs from here, not from the end of this one.
            sweeping = firstStep = true;
            lastStep = 0;
            lastCheck = now;
        }
    }
    void ClearAll() {
        // Newest first and whatever the counts, so items still referenced are destroyed too.
        while (!entries.empty()) {
            const size_t item = entries.back().item;
            entries.pop_back();
            Destroy(item);
        }
    }
    // Has to match the text of LogPoolState exactly, which makes the order of entries part of the
    // comparison.
    std::string State() const {
        std::string text;
        for (const Entry& entry : entries)
            text += Format("\n{0}\t({1:000}/{2})", "", items[entry.item].count, items[entry.item].requestTime);
        return text;
    }
};

/// One call, with the numbers that choose its arguments.
struct Call {
    // From 0 to 13: 0 to 2 add a new item, 3 adds an old one again, 4 and 5 remove, 6 and 7
    // request, 8 releases, 9 and 10 update, 11 clears or changes settings, 12 and 13 destroy.
    int kind;
    int a;
    int b;
    int c;
};

/// Runs the calls on a fresh cache and on the model, and gives the calls up to the first difference, or "".
std::string Differs(const std::vector<Call>& calls) {
    const auto pool = New<ResCachePool>();
    // The settings are static and an earlier run may have changed them, so each run sets them
    // anew.
    ResCachePool::SetUpdateParam(1, 3, 0.1f, 4, 0.5f);
    PlainCache plain;
    // Keeps every item referenced to the end, so one that has left the cache can still be picked,
    // and its count checked.
    std::vector<Ref<ResItem>> real;
    /// The manager caches an item under the path it was loaded for, and only there.
    std::vector<std::string> paths;
    std::string trace;
    for (const Call& c : calls) {
        const std::string p = "p" + std::to_string(c.a % 12);
        const size_t item = real.empty() ? 0 : size_t(c.b) % real.size();
        // Until an item exists, every call becomes an add, as the other kinds need one to pick.
        const int kind = real.empty() ? 0 : c.kind;
        const float now = TimeHelper::curRealTime();
        std::string call;
        if (kind <= 2) {
            const auto fresh = New<ResItem>();
            std::vector<Ref<ResItem>> dependencies;
            PlainCache::Item model;
            // Asks for up to two dependencies among the items made so far, which rules out cycles.
            // With b = 5, c = 2 and four items, it picks 5 % 4 = #1, then 5 * 7 + 3 = 38 and 38 %
            // 4 = #2. Spent items and repeats are dropped, so fewer may remain.
            for (int d = real.empty() ? 0 : c.c % 3, on = c.b; d > 0; --d, on = on * 7 + 3) {
                const size_t dependency = size_t(on) % real.size();
                if (plain.items[dependency].spent || std::ranges::count(model.dependencies, dependency))
                    continue;
                dependencies.push_back(real[dependency]);
                model.dependencies.push_back(dependency);
            }
            real.push_back(fresh);
            paths.push_back(p);
            plain.items.push_back(model);
            if (!dependencies.empty())
                fresh->SetDependedResItems(dependencies);
            // Mirrors the hold SetDependedResItems takes on each dependency and all below it; the
            // new item's own count stays 0.
            for (size_t on : model.dependencies)
                plain.AddToTree(on, 1);
            pool->AddResItem(p, fresh);
            plain.Add(p, real.size() - 1);
            call = Format("add {0} #{1} on", p, real.size() - 1);
            for (size_t on : model.dependencies)
                call += Format(" #{0}", on);
        } else if (kind == 3) {
            // Using the item's own path keeps it in at most one entry, which RemoveItem relies on
            // when it erases the first match.
            pool->AddResItem(paths[item], real[item]);
            plain.Add(paths[item], item);
            call = Format("add again {0} #{1}", paths[item], item);
        } else if (kind == 4) {
            pool->RemoveResItem(p);
            plain.RemovePath(p);
            call = "remove " + p;
        } else if (kind == 5) {
            pool->RemoveResItem(real[item]);
            plain.RemoveItem(item);
            call = Format("remove #{0}", item);
        } else if (kind <= 7) {
            const Ref<ResItem> got = pool->RequestResItem(p);
            const std::optional<size_t> expected = plain.Get(p);
            // A hit adds a reference through the whole tree and renews its request times; a miss
            // changes nothing.
            if (expected) {
                plain.AddToTree(*expected, 1);
                plain.Touch(*expected, now);
            }
            trace += "\n  request " + p;
            if (got != (expected ? real[*expected] : nullptr))
                return "the request answered wrong:" + trace;
            continue;
        } else if (kind == 8) {
            real[item]->ReleaseRef();
            plain.AddToTree(item, -1);
            call = Format("release #{0}", item);
        } else if (kind <= 10) {
            StepFrames(1, std::array{0.0f, 0.05f, 0.3f, 1.0f}[size_t(c.c % 4)]);
            TimeHelper::Update();
            pool->Update();
            // The clock is read again, since "now" was taken before the frames were stepped.
            plain.Update(TimeHelper::curRealTime());
            call = Format("update at {0}", TimeHelper::curRealTime());
        } else if (kind == 11) {
            const int what = c.a % 8;
            call = Format("clear {0}", what);
            if (what == 0) {
                pool->Clearup();
                // No limits and no age test: whatever has a count below 1 goes.
                plain.Evict(INT_MAX, INT_MAX, std::nullopt, false, now);
            } else if (what == 1) {
                pool->Clearup(2, 0.2f);
                plain.Evict(INT_MAX, 2, 0.2f, false, now);
            } else if (what == 2) {
                pool->ClearAll();
                plain.ClearAll();
            } else {
                // Values 3 to 7 land here. The model needs no matching call, as it reads these
                // same settings, even in the middle of a sweep.
                ResCachePool::SetUpdateParam(std::array{0.0f, 0.5f, 2.0f}[size_t(c.b % 3)], 1 + c.c % 3,
                                             std::array{0.0f, 0.1f}[size_t(c.b % 2)], 1 + c.c % 5,
                                             std::array{0.0f, 0.5f, 3.0f}[size_t(c.a % 3)]);
                call += Format(" {0} {1} {2} {3} {4}", ResCachePool::CHECK_TIME, ResCachePool::CHECK_DEL_MAX_NUM,
                               ResCachePool::CHECK_STEP_TIME, ResCachePool::CHECK_STEP_NUM, ResCachePool::CLEAR_TIME);
            }
        } else {
            // The entry stays cached on both sides, which gives later calls spent entries to deal
            // with.
            real[item]->Destroy();
            plain.Destroy(item);
            call = Format("destroy #{0}", item);
        }
        trace += "\n  " + call;
        if (pool->LogPoolState() != plain.State())
            return Format("entries {0} where {1}:{2}", pool->LogPoolState(), plain.State(), trace);
        // Checks what the entry text cannot show: that a spent entry answers with null.
        for (int i = 0; i < 12; ++i) {
            const std::string path = "p" + std::to_string(i);
            const std::optional<size_t> expected = plain.Get(path);
            if (pool->OnlyGetResItem(path) != (expected ? real[*expected] : nullptr))
                return Format("the path {0} gives another item:{1}", path, trace);
        }
        // Covers items outside the cache as well, such as dependencies whose entry was removed.
        for (size_t i = 0; i < real.size(); ++i)
            if (real[i]->refCount() != plain.items[i].count)
                return Format("#{0} counts {1} where {2}:{3}", i, real[i]->refCount(), plain.items[i].count, trace);
    }
    return "";
}

// Seeded calls of every kind, on items that depend on older ones, with the sweep's settings changed while it runs and
// items destroyed by their holders while they are cached: entries, their order, counts and request times stay as the
// plain model says after every call.
TEST(CachePoolModelTest, EveryCallLeavesTheCacheAsThePlainModelSays) {
    const LogCapture log;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        std::vector<Call> calls;
        // Braces evaluate their elements from left to right, so a seed yields the same calls on
        // each run and a reported failure can be repeated.
        for (int i = 0; i < 400; ++i)
            calls.push_back({int(random() % 14), int(random() % 1000), int(random() % 1000), int(random() % 1000)});
        EXPECT_EQ(Differs(calls), "") << "seed " << seed;
    }
}

} // namespace
} // namespace Vesk::Testing
