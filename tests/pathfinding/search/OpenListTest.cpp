#include "pathfinding/search/OpenList.h"

#include "pathfinding/GridMaps.h"
#include "pathfinding/search/PlainSearch.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {
namespace {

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
