#include "render/vfx/WalkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Vesk {
namespace {

/// The plain list that the registries had: removing moves the later entries up, and the walk's place with them.
struct PlainList {
    std::vector<int*> entries;
    size_t next = 0;

    void Remove(int* entry) {
        const auto found = std::ranges::find(entries, entry);
        if (found == entries.end())
            return;
        if (size_t(found - entries.begin()) < next)
            --next;
        entries.erase(found);
    }
};

/// What one visit of a walk does: it may take itself and others away, and add one.
struct Visit {
    bool removesItself = false;
    std::vector<int*> removes;
    int* adds = nullptr;
};

// Random runs of entries that come, go and come back, also twice over and from inside a walk, visit the entries in the
// same order as the plain list, however many leave at once.
TEST(WalkedListTest, VisitsWhatAPlainListVisitsWhileEntriesComeAndGo) {
    struct Case {
        const char* name;
        int entries;
        int removedAtOnce;
    };
    const Case cases[] = {{"a few", 6, 2}, {"many, most of them going", 400, 350}, {"many, few going", 400, 20}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int> values(size_t(test.entries));
        std::mt19937 random(7);
        const auto any = [&] { return &values[random() % values.size()]; };
        WalkedList<int> list;
        PlainList plain;
        const auto remove = [&](int* entry) {
            EXPECT_EQ(list.Remove(entry), std::ranges::find(plain.entries, entry) != plain.entries.end());
            plain.Remove(entry);
        };
        for (int& value : values) {
            list.Add(&value);
            plain.entries.push_back(&value);
        }
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(round);
            for (int i = 0; i < test.removedAtOnce; ++i)
                remove(any());
            for (int i = 0; i < test.removedAtOnce; ++i) {
                int* added = any();
                list.Add(added);
                plain.entries.push_back(added);
            }
            // Made as the first walk gets to them; the second walk makes the same choices.
            std::vector<Visit> visits;
            const auto visitAt = [&](size_t step) -> const Visit& {
                while (visits.size() <= step) {
                    Visit& visit = visits.emplace_back();
                    visit.removesItself = random() % 3 == 0;
                    for (unsigned k = random() % 3; k > 0; --k)
                        visit.removes.push_back(any());
                    if (random() % 4 == 0)
                        visit.adds = any();
                }
                return visits[step];
            };

            std::vector<int*> expected;
            for (plain.next = 0; plain.next < plain.entries.size();) {
                int* entry = plain.entries[plain.next++];
                const Visit& visit = visitAt(expected.size());
                expected.push_back(entry);
                if (visit.removesItself)
                    plain.Remove(entry);
                for (int* other : visit.removes)
                    plain.Remove(other);
                if (visit.adds)
                    plain.entries.push_back(visit.adds);
            }
            std::vector<int*> visited;
            list.Walk([&](int& entry) {
                const Visit& visit = visitAt(visited.size());
                visited.push_back(&entry);
                if (visit.removesItself)
                    list.Remove(&entry);
                for (int* other : visit.removes)
                    list.Remove(other);
                if (visit.adds)
                    list.Add(visit.adds);
            });
            ASSERT_EQ(visited, expected);
            ASSERT_EQ(list.size(), plain.entries.size());
            std::vector<int*> walked;
            list.Walk([&](int& entry) { walked.push_back(&entry); });
            ASSERT_EQ(walked, plain.entries);
        }
    }
}

// A walk inside a walk, as when a visit ends up walking the registry again, leaves the outer one at its place.
TEST(WalkedListTest, AWalkInsideAWalkLeavesTheOuterOneAtItsPlace) {
    int values[4] = {};
    WalkedList<int> list;
    for (int& value : values)
        list.Add(&value);
    std::vector<int*> outer;
    bool nested = false;
    list.Walk([&](int& entry) {
        outer.push_back(&entry);
        if (&entry == &values[2] && !std::exchange(nested, true))
            list.Walk([&](int& inner) {
                if (&inner != &values[3])
                    list.Remove(&inner);
            });
    });
    EXPECT_EQ(outer, (std::vector<int*>{&values[0], &values[1], &values[2], &values[3]}));
    EXPECT_EQ(list.size(), 1u);
}

} // namespace
} // namespace Vesk
