#include "pathfinding/search/OpenList.h"

#include "pathfinding/GridMaps.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {
namespace {

/// The heap as searches have always kept it, one entry of key and node at a time: each push sifts up at once, on a
/// strictly smaller key; a pop moves the last entry to the top and sinks it, taking the right child on equal keys.
class PlainHeap {
public:
    void Push(DetNumber key, int node) {
        _entries.push_back({key, node});
        for (size_t i = _entries.size() - 1; i > 0 && _entries[i].key < _entries[(i - 1) / 2].key; i = (i - 1) / 2)
            std::swap(_entries[i], _entries[(i - 1) / 2]);
    }

    int Pop() {
        const int first = _entries.front().node;
        _entries.front() = _entries.back();
        _entries.pop_back();
        for (size_t i = 0;;) {
            const size_t left = 2 * i + 1, right = left + 1;
            if (left >= _entries.size())
                break;
            const size_t child = right < _entries.size() && !(_entries[left].key < _entries[right].key) ? right : left;
            if (!(_entries[child].key < _entries[i].key))
                break;
            std::swap(_entries[child], _entries[i]);
            i = child;
        }
        return first;
    }

    size_t size() const { return _entries.size(); }

private:
    struct Entry {
        DetNumber key;
        int node;
    };
    std::vector<Entry> _entries;
};

// Ties are what the heap's order decides, so the keys come from a handful of values. Entries that do not fit one word
// (a key beyond what a search on any real map reaches, a negative key that a script's node can have, a node number
// past the narrow range) arrive partway through, so the list changes its entries' width while it holds many.
TEST(OpenListTest, GivesUpItsNodesInTheOrderOfThePlainHeap) {
    const DetNumber keys[] = {DetNumber(3), DetNumber(4), DetNumber(14142, 10000), DetNumber(17), DetNumber(0)};
    const DetNumber misfits[] = {DetNumber::maxValue(), DetNumber(-2), DetNumber::FromRaw(int64_t{1} << 40)};
    for (int misfit = -1; misfit < std::ssize(misfits); ++misfit)
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Dice dice(seed);
            OpenList list;
            PlainHeap plain;
            // The same list serves many searches, as a tree's does.
            for (int search = 0; search < 3; ++search) {
                list.Clear();
                plain = {};
                for (int step = 0; step < 600; ++step) {
                    if (dice.Below(3) != 0 || plain.size() == 0) {
                        DetNumber key = keys[dice.Below(std::ssize(keys))] + dice.Below(3);
                        int node = step;
                        if (misfit >= 0 && step == 300)
                            key = misfits[misfit];
                        if (misfit >= 0 && seed % 2 == 0 && step == 310)
                            node = 1 << 24;
                        list.Push(key, node);
                        plain.Push(key, node);
                    } else {
                        ASSERT_EQ(list.Pop(), plain.Pop()) << misfit << ' ' << seed << ' ' << step;
                    }
                    ASSERT_EQ(list.size(), plain.size());
                }
                // What is left comes out in the same order too, as the tree hash reads it after a search.
                for (OpenList copy = list; !copy.empty();)
                    ASSERT_EQ(copy.Pop(), plain.Pop()) << misfit << ' ' << seed;
            }
        }
}

} // namespace
} // namespace Vesk::Testing
