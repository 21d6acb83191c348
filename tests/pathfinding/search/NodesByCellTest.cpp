#include "pathfinding/search/NodesByCell.h"

#include "pathfinding/GridMaps.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace Vesk::Testing {
namespace {

// The index is checked against a plain map through many searches on one table, as the shared tables serve them:
// grids whose cells leave a narrow slot many, few or no bits of node, searches that pass the node numbers a narrow
// slot can hold (which widens the slots with the entries in place) and that grow the table, and narrow searches
// after wide ones.
TEST(NodesByCellTest, FindsWhatWasEnteredAtEveryWidth) {
    struct Grid {
        size_t cells;
        int nodes;
    };
    const Grid grids[] = {
        {1, 40},                   // one cell: a single entry, looked for again and again
        {200, 900},                // many node bits, and every cell found again
        {size_t{1} << 18, 20'000}, // 14 bits of node: the slots widen partway
        {size_t{1} << 23, 700},    // 9 bits: widens at 511
        {size_t{1} << 25, 300},    // too many cells for narrow slots
        {300, 200},                // narrow again after wide searches
    };
    NodesByCell index;
    Dice dice(7);
    for (const Grid& grid : grids) {
        index.Reset(grid.cells);
        std::unordered_map<uint32_t, int> plain;
        const auto cellCount = static_cast<int>(grid.cells);
        for (int node = 0; node < grid.nodes; ++node) {
            // Now and then one of the last cells of the grid, whose index has the most bits.
            const auto inRange = static_cast<uint32_t>(
                dice.Below(4) == 0 ? cellCount - 1 - dice.Below(std::min(cellCount, 8)) : dice.Below(cellCount));
            const auto known = plain.find(inRange);
            const int expected = known == plain.end() ? NodesByCell::NoNode : known->second;
            ASSERT_EQ(index.Find(inRange), expected) << grid.cells << ' ' << node;
            ASSERT_EQ(index.FindOrEnter(inRange, node), expected) << grid.cells << ' ' << node;
            if (expected == NodesByCell::NoNode)
                plain.emplace(inRange, node);
        }
        for (const auto& [cell, node] : plain)
            ASSERT_EQ(index.Find(cell), node) << grid.cells;
    }
    // What the last search entered is gone after a reset.
    index.Reset(300);
    for (uint32_t cell = 0; cell < 300; ++cell)
        ASSERT_EQ(index.Find(cell), NodesByCell::NoNode);
}

// The quick path of a tree: a probe, then an entry at the slot where it ended, while there is room for it.
TEST(NodesByCellTest, EntersAtTheSlotOfItsProbe) {
    NodesByCell index;
    index.Reset(size_t{1} << 18);
    ASSERT_EQ(index.narrowNodes(), (1u << 14) - 1);
    std::unordered_map<uint32_t, int> plain;
    Dice dice(3);
    for (int node = 0; node < 3000; ++node) {
        const auto cell = static_cast<uint32_t>(dice.Below(1 << 18));
        const NodesByCell::Probe probe = index.Look(cell);
        const auto known = plain.find(cell);
        ASSERT_EQ(probe.node, known == plain.end() ? NodesByCell::NoNode : known->second);
        if (probe.node != NodesByCell::NoNode)
            continue;
        if (index.room() > 0) {
            index.EnterAt(probe.slot, cell, node);
        } else {
            ASSERT_EQ(index.FindOrEnter(cell, node), NodesByCell::NoNode);
        }
        plain.emplace(cell, node);
    }
    for (const auto& [cell, node] : plain)
        ASSERT_EQ(index.Find(cell), node);
}

} // namespace
} // namespace Vesk::Testing
