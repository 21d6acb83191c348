#pragma once

#include "pathfinding/GridMaps.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// A search tree and a search by the rules taken one cell at a time, with none of the short cuts of the real ones, for
// tests to hold every node, the open list and every claim of a real search to.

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

/// A search by the rules as plain loops state them, one cell at a time: `CanStandOn` for walkability, the jump table
/// as the grid holds it, and claims in a set of the cells that both grids have.
class PlainSearch {
public:
    PlainSearch(const JPSFinder& finder, Cell start, Cell dest, DetNumber limit)
        : tree(start, dest), _finder(finder), _fence(*finder.GridMap()), _dest(dest), _limit(limit),
          _extent{std::min(finder.grid()->extent().columns, _fence.extent().columns),
                  std::min(finder.grid()->extent().rows, _fence.extent().rows)},
          _nearestDistance(Cell::Manhattan(start, dest)) {
        const bool byTable = _fence.usePrepare;
        if (byTable)
            InitDestDis();
        while (tree.HasOpen() && tree.destNode < 0) {
            _root = tree.Pop();
            if (tree.nodes[_root].cost > _limit)
                continue;
            byTable ? ExpandByTable() : ExpandOnline();
        }
        // The fallback is made whether or not the destination was reached.
        if (_nearest.parent >= 0)
            last = tree.Extend(_nearest.cell, _nearest.dir,
                               _nearest.diagonalDir ? tree.Extend(_nearest.turn, _nearest.diagonalDir, _nearest.parent)
                                                    : _nearest.parent);
        isReached = tree.destNode >= 0;
        if (isReached)
            last = tree.destNode;
    }

    bool IsClaimed(Cell cell, int dir) const { return claims.contains({cell.x, cell.y, dir}); }

    PlainTree tree;
    bool isReached = false;
    int last = 0;
    std::set<std::tuple<int, int, int>> claims;

private:
    static Cell Side(int dir) { return Compass::Steps[Compass::Turn(dir, -2)]; }

    bool Claim(Cell cell, int dir) { return _extent.Contains(cell) && claims.emplace(cell.x, cell.y, dir).second; }
    bool Free(Cell cell, DetNumber cost) const { return _finder.CanStandOn(cell, cost < JPSDefine::overDistance); }

    // The online rules.

    void Offer(Cell cell, int dir, Cell turn, int diagonalDir) {
        if (const int64_t distance = Cell::Manhattan(cell, _dest); distance < _nearestDistance) {
            _nearestDistance = distance;
            _nearest = {cell, dir, _root, turn, diagonalDir};
        }
    }

    void ExpandOnline() {
        const int d = tree.nodes[_root].dir;
        for (const int dir : d == Compass::None       ? std::vector{2, 4, 6, 8, 1, 3, 5, 7}
                             : Compass::IsDiagonal(d) ? std::vector{Compass::Turn(d, -1), Compass::Turn(d, 1), d,
                                                                    Compass::Turn(d, -2), Compass::Turn(d, 2)}
                                                      : std::vector{d, Compass::Turn(d, -1), Compass::Turn(d, 1)})
            if ((Compass::IsDiagonal(dir) ? Diagonal(dir) : Straight(tree.nodes[_root].cell, dir, Compass::None)) &&
                tree.destNode >= 0)
                return;
    }

    bool Straight(Cell from, int dir, int diagonalDir) {
        const Cell step = Compass::Steps[dir];
        Cell cell = from;
        for (DetNumber cost = tree.nodes[_root].cost;;) {
            if (_limit <= (cost += DetNumber::one()))
                return false;
            cell = cell + step;
            if (!Claim(cell, dir) || !Free(cell, cost))
                return false;
            if (cell == _dest)
                break;
            Offer(cell, dir, from, diagonalDir);
            if (!Free(cell + step, cost))
                return false;
            const auto forces = [&](Cell side) {
                return Free(cell + side + step, cost) && (!Free(cell + side, cost) || cell + side + step == _dest);
            };
            if (forces(Side(dir)) || forces(Side(dir) * -1))
                break;
        }
        tree.Add(cell, dir, diagonalDir ? tree.Add(from, diagonalDir, _root) : _root);
        return true;
    }

    bool Diagonal(int dir) {
        const Cell first = Compass::Steps[Compass::Turn(dir, -1)], second = Compass::Steps[Compass::Turn(dir, 1)];
        Cell cell = tree.nodes[_root].cell;
        for (DetNumber cost = tree.nodes[_root].cost;;) {
            if (_limit <= (cost += SearchTree::DiagonalCost))
                return false;
            const bool h = Free(cell + first, cost), o = Free(cell + second, cost);
            if (!h && !o)
                return false;
            bool found = false;
            if (h && Claim(cell, Compass::Turn(dir, -1)))
                found = Straight(cell, Compass::Turn(dir, -1), dir);
            if (o && Claim(cell, Compass::Turn(dir, 1)))
                found = Straight(cell, Compass::Turn(dir, 1), dir) || found;
            const Cell next = cell + first + second;
            if (!Claim(next, dir) || !Free(next, cost))
                return found;
            // The search offers the destination too, which only the tree of a search that reached it shows.
            Offer(next, dir, {}, Compass::None);
            if (next == _dest) {
                tree.Add(next, dir, _root);
                return true;
            }
            const auto opens = [&](Cell side) { return Free(next + side, cost) && Free(cell + side * 2, cost); };
            if ((!h && opens(first)) || (h && !o && opens(second)) || found) {
                tree.Add(next, dir, _root);
                return true;
            }
            cell = next;
        }
    }

    // The table rules.

    bool IsBlockedForTable(Cell cell) const { return _fence.WallAt(cell) || _finder.grid()->WeightAt(cell) != 0; }

    void InitDestDis() {
        for (int dir = Compass::NorthWest; dir <= Compass::West; ++dir) {
            int count = 0;
            for (Cell cell = _dest + Compass::Steps[dir]; _extent.Contains(cell) && !IsBlockedForTable(cell);
                 cell = cell + Compass::Steps[dir])
                ++count;
            _destDis[dir] = count;
        }
    }

    int32_t Slot(Cell cell, int dir) const { return _fence.JumpsAt(cell)[dir]; }

    void ExpandByTable() {
        const Cell from = tree.nodes[_root].cell;
        if (!_extent.Contains(from))
            return;
        const int d = tree.nodes[_root].dir;
        for (const int dir : d == Compass::None       ? std::vector{2, 4, 6, 8, 1, 3, 5, 7}
                             : Compass::IsDiagonal(d) ? std::vector{Compass::Turn(d, -1), Compass::Turn(d, 1), d,
                                                                    Compass::Turn(d, -2), Compass::Turn(d, 2)}
                                                      : std::vector{Compass::Turn(d, -1), Compass::Turn(d, 1), d}) {
            Compass::IsDiagonal(dir) ? DiagonalByTable(from, dir) : StraightByTable(from, dir, Compass::None);
            if (tree.destNode >= 0)
                return;
        }
    }

    static bool Between(int64_t v, int64_t a, int64_t b) { return (v - a) * (v - b) <= 0; }

    /// Whether the destination lies on the segment of `num` steps from `from`, or one leg away from a cell of it, as
    /// the table of cases has it.
    bool CanReachDest(Cell from, int64_t num, int dir, Cell& turn, int& turnDir) const {
        const int64_t x = from.x, y = from.y, dx = _dest.x, dy = _dest.y;
        const int64_t ex = x + num * Compass::Steps[dir].x, ey = y + num * Compass::Steps[dir].y;
        const auto dis = [&](int k) { return int64_t{_destDis[k]}; };
        turn = from;
        turnDir = dir;
        const auto take = [&](int64_t tx, int64_t ty, int d) {
            turn = {static_cast<int>(tx), static_cast<int>(ty)};
            turnDir = d;
            return true;
        };
        switch (dir) {
        case Compass::East:
        case Compass::West: {
            if (y == dy)
                return Between(dx, x, ex);
            const int64_t first = dx - dy + y, second = dx + dy - y;
            const bool isEast = dir == Compass::East;
            if (Between(first, x, ex) && (isEast ? y < dy && dis(7) >= dy - y : y > dy && dis(3) >= y - dy))
                return take(first, y, isEast ? 3 : 7);
            if (Between(second, x, ex) && (isEast ? y > dy && dis(1) >= y - dy : y < dy && dis(5) >= dy - y))
                return take(second, y, isEast ? 5 : 1);
            return false;
        }
        case Compass::North:
        case Compass::South: {
            if (x == dx)
                return Between(dy, y, ey);
            const int64_t first = dy - dx + x, second = dx + dy - x;
            const bool isNorth = dir == Compass::North;
            if (Between(first, y, ey) && (isNorth ? x < dx && dis(7) >= dx - x : x > dx && dis(3) >= x - dx))
                return take(x, first, isNorth ? 3 : 7);
            if (Between(second, y, ey) && (isNorth ? x > dx && dis(5) >= x - dx : x < dx && dis(1) >= dx - x))
                return take(x, second, isNorth ? 1 : 5);
            return false;
        }
        case Compass::SouthEast:
        case Compass::NorthWest: {
            if (x + y == dx + dy)
                return Between(dx, x, ex);
            const bool isSouthEast = dir == Compass::SouthEast;
            const int64_t x3 = x + y - dy, y3 = x + y - dx;
            if (Between(x3, x, ex) && (isSouthEast ? x3 < dx && dis(8) >= dx - x3 : x3 > dx && dis(4) >= x3 - dx))
                return take(x3, dy, isSouthEast ? 4 : 8);
            if (Between(dx, x, ex) && (isSouthEast ? y3 > dy && dis(2) >= y3 - dy : y3 < dy && dis(6) >= dy - y3))
                return take(dx, y3, isSouthEast ? 6 : 2);
            return false;
        }
        default: {
            if (y - x == dy - dx)
                return Between(dx, x, ex);
            const bool isNorthEast = dir == Compass::NorthEast;
            const int64_t x3 = x + dy - y, y3 = y + dx - x;
            if (Between(x3, x, ex) && (isNorthEast ? x3 < dx && dis(8) >= dx - x3 : x3 > dx && dis(4) >= x3 - dx))
                return take(x3, dy, isNorthEast ? 4 : 8);
            if (Between(dx, x, ex) && (isNorthEast ? y3 < dy && dis(6) >= dy - y3 : y3 > dy && dis(2) >= y3 - dy))
                return take(dx, y3, isNorthEast ? 2 : 6);
            return false;
        }
        }
    }

    /// Where a positive slot leads, if that is on the grid: a table read from a file may hold any number.
    std::optional<Cell> Target(Cell from, int dir, int32_t jump) const {
        const int64_t x = from.x + int64_t{Compass::Steps[dir].x} * jump,
                      y = from.y + int64_t{Compass::Steps[dir].y} * jump;
        if (jump <= 0 || x < 0 || y < 0 || x >= _extent.columns || y >= _extent.rows)
            return std::nullopt;
        return Cell{static_cast<int>(x), static_cast<int>(y)};
    }

    void StraightByTable(Cell from, int dir, int diagonalDir) {
        const int32_t jump = Slot(from, dir);
        Cell turn;
        int turnDir;
        if (CanReachDest(from, std::abs(int64_t{jump}), dir, turn, turnDir)) {
            int parent = diagonalDir ? tree.Add(from, diagonalDir, _root) : _root;
            if (turnDir != dir)
                parent = tree.Add(turn, dir, parent);
            tree.Add(_dest, turnDir, parent);
        } else if (const std::optional<Cell> target = Target(from, dir, jump); target && Claim(*target, dir)) {
            tree.Add(*target, dir, diagonalDir ? tree.Add(from, diagonalDir, _root) : _root);
        }
    }

    void DiagonalByTable(Cell from, int dir) {
        const int32_t jump = Slot(from, dir);
        Cell turn;
        int turnDir;
        if (CanReachDest(from, std::abs(int64_t{jump}), dir, turn, turnDir)) {
            tree.Add(_dest, turnDir, turnDir != dir ? tree.Add(turn, dir, _root) : _root);
        } else if (const std::optional<Cell> target = Target(from, dir, jump)) {
            if (Claim(*target, Compass::Turn(dir, -1)))
                StraightByTable(*target, Compass::Turn(dir, -1), dir);
            if (Claim(*target, Compass::Turn(dir, 1)))
                StraightByTable(*target, Compass::Turn(dir, 1), dir);
            if (Claim(*target, dir))
                DiagonalByTable(*target, dir);
        }
    }

    struct Nearest {
        Cell cell;
        int dir = Compass::None;
        int parent = -1;
        Cell turn;
        int diagonalDir = Compass::None;
    };

    const JPSFinder& _finder;
    const JPSGrid& _fence;
    const Cell _dest;
    const DetNumber _limit;
    const CellExtent _extent;
    std::array<int, 9> _destDis{};
    int _root = 0;
    int64_t _nearestDistance;
    Nearest _nearest;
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
