#pragma once

#include "pathfinding/GridMaps.h"
#include "pathfinding/search/PlainRules.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// A search tree kept in the plainest way, and the searches' plain rules, which take one cell at a time, run on it, for
// tests to hold every node, the open list and every claim of a search by the quick rules to.

namespace Vesk::Testing {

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

/// A search tree kept in the plainest way: a list of nodes, a map from cell to node and the plain heap.
class PlainTree {
public:
    struct Node {
        Cell cell;
        int dir;
        int parent;
        DetNumber cost;
    };

    static std::string Describe(const Node& node) {
        return testing::PrintToString(std::tuple(node.cell.x, node.cell.y, node.dir, node.parent, node.cost.numer()));
    }

    PlainTree(Cell start, Cell dest) : _dest(dest) {
        nodes.push_back({start, Compass::None, -1, DetNumber::zero()});
        Push(0);
    }

    int Add(Cell cell, int dir, int parent) {
        if (const auto known = _index.find({cell.x, cell.y}); known != _index.end())
            return known->second;
        const int node = Extend(cell, dir, parent);
        _index[{cell.x, cell.y}] = node;
        Push(node);
        if (cell == _dest && destNode < 0)
            destNode = node;
        return node;
    }

    /// A node outside the heap and the index.
    int Extend(Cell cell, int dir, int parent) {
        const Node& from = nodes[parent];
        const Cell counter =
            std::array<Cell, 9>{{{0, 0}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}}}[dir];
        const int64_t steps = (int64_t{cell.x} - from.cell.x) * counter.x + (int64_t{cell.y} - from.cell.y) * counter.y;
        const DetNumber cost =
            from.cost + DetNumber(steps) * (Compass::IsDiagonal(dir) ? SearchTree::DiagonalCost : DetNumber::one());
        nodes.push_back({cell, dir, parent, cost});
        return static_cast<int>(nodes.size()) - 1;
    }

    int Find(Cell cell) const {
        const auto known = _index.find({cell.x, cell.y});
        return known == _index.end() ? -1 : known->second;
    }

    bool HasOpen() const { return _heap.size() != 0; }

    int Pop() { return _heap.Pop(); }

    std::vector<Node> nodes;
    int destNode = -1;

private:
    DetNumber Key(int node) const { return nodes[node].cost + DetNumber(Cell::Manhattan(nodes[node].cell, _dest)); }

    void Push(int node) { _heap.Push(Key(node), node); }

    Cell _dest;
    std::map<std::pair<int, int>, int> _index;
    PlainHeap _heap;
};

/// A search by the searches' own plain rules on the plain tree: `CanStandOn` for walkability, the jump table as the
/// grid holds it, and claims in a set of the cells that both grids have.
class PlainSearch {
public:
    PlainSearch(const JPSFinder& finder, Cell start, Cell dest, DetNumber limit)
        : tree(start, dest), _finder(finder), _fence(*finder.GridMap()),
          _extent{std::min(finder.grid()->extent().columns, _fence.extent().columns),
                  std::min(finder.grid()->extent().rows, _fence.extent().rows)} {
        Host host{*this};
        PlainRules<Host> rules(host, dest, limit, _extent);
        last = rules.Search(0, _fence.usePrepare);
        isReached = tree.destNode >= 0;
    }

    bool IsClaimed(Cell cell, int dir) const { return claims.contains({cell.x, cell.y, dir}); }

    PlainTree tree;
    bool isReached = false;
    int last = 0;
    std::set<std::tuple<int, int, int>> claims;

private:
    struct Host {
        using Node = int;

        PlainSearch& search;
        PlainTree& tree = search.tree;

        bool HasOpenNodes() const { return tree.HasOpen(); }
        Node Pop() { return tree.Pop(); }
        bool IsReached() const { return tree.destNode >= 0; }
        Node DestNode() const { return tree.destNode; }
        Cell CellOf(Node node) const { return tree.nodes[node].cell; }
        int DirOf(Node node) const { return tree.nodes[node].dir; }
        DetNumber CostOf(Node node) const { return tree.nodes[node].cost; }
        Node Add(Cell cell, int dir, Node parent) { return tree.Add(cell, dir, parent); }
        Node Extend(Cell cell, int dir, Node parent) { return tree.Extend(cell, dir, parent); }
        bool CheckCanUse(Cell cell, int dir) {
            return search._extent.Contains(cell) && search.claims.emplace(cell.x, cell.y, dir).second;
        }
        bool MyWalkable(Cell cell, bool withinDistance) const {
            return search._finder.CanStandOn(cell, withinDistance);
        }
        int32_t JumpOf(Cell cell, int dir) const { return search._fence.JumpsAt(cell)[dir]; }
        bool PrepareWall(Cell cell) const {
            return search._fence.WallAt(cell) || search._finder.grid()->WeightAt(cell) != 0;
        }
    };

    const JPSFinder& _finder;
    const JPSGrid& _fence;
    const CellExtent _extent;
};

/// The finder's last search against the plain one: every node in the order it was made, the path, what the open
/// list still holds in the order it would give it up, and every claim of a cell and direction.
using Claims = std::set<std::tuple<int, int, int>>;

inline void ExpectPlainSearch(const JPSFinder& finder, Cell start, Cell dest, DetNumber limit, bool isReached,
                              Claims* claims = nullptr) {
    const PlainSearch plain(finder, start, dest, limit);
    if (claims)
        *claims = plain.claims;
    const SearchTree& tree = finder.tree();
    const auto describe = [](const SearchTree::Node& node) {
        return PlainTree::Describe({node.cell, node.dir, node.parent, node.cost});
    };
    // Both trees side by side, with the query, for a failure.
    const auto trees = [&] {
        std::string text;
        for (int node = 0; node < std::max<int>(tree.size(), std::ssize(plain.tree.nodes)); ++node)
            text += (node < tree.size() ? describe(tree[node]) : "-") + " " +
                    (node < std::ssize(plain.tree.nodes) ? PlainTree::Describe(plain.tree.nodes[node]) : "-") + "\n";
        return text + testing::PrintToString(
                          std::tuple(start.x, start.y, dest.x, dest.y, limit.numer(), finder.GridMap()->usePrepare));
    };
    ASSERT_EQ(isReached, plain.isReached) << trees();
    ASSERT_EQ(tree.size(), std::ssize(plain.tree.nodes)) << trees();
    for (int node = 0; node < tree.size(); ++node)
        ASSERT_EQ(describe(tree[node]), PlainTree::Describe(plain.tree.nodes[node])) << node << '\n' << trees();
    std::vector<int> path;
    for (int node = plain.last; node >= 0; node = plain.tree.nodes[node].parent)
        path.insert(path.begin(), node);
    ASSERT_EQ(finder.cellPath().size(), path.size()) << trees();
    for (size_t i = 0; i < path.size(); ++i)
        ASSERT_EQ(describe(finder.cellPath()[i]), PlainTree::Describe(plain.tree.nodes[path[i]])) << i << '\n'
                                                                                                  << trees();
    const CellExtent extent = SearchScratch::Shared().extent;
    for (int x = -1; x <= extent.columns; ++x)
        for (int y = -1; y <= extent.rows; ++y)
            ASSERT_EQ(tree.Find({x, y}), plain.tree.Find({x, y})) << x << ' ' << y;
    PlainTree plainOpen = plain.tree;
    for (SearchTree open = tree; open.HasOpenNodes();) {
        ASSERT_TRUE(plainOpen.HasOpen());
        ASSERT_EQ(open.Pop(), plainOpen.Pop());
    }
    ASSERT_FALSE(plainOpen.HasOpen());
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y)
            for (int dir = Compass::None; dir <= Compass::West; ++dir)
                ASSERT_EQ(tree.IsClaimed({x, y}, dir), plain.IsClaimed({x, y}, dir)) << x << ' ' << y << ' ' << dir;
}

} // namespace Vesk::Testing
