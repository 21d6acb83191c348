#pragma once

#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/search/SearchTree.h"

#include <array>
#include <optional>

namespace Vesk {

/// Both searches' rules as they are stated, one cell at a time, through the operations that a patch may replace: nodes
/// are added only by `Add`, cells claimed only by `CheckCanUse`, scanned cells tested by `MyWalkable`, and the jump
/// table and the cells that block the destination's rays read by the grid's own queries. The quick rules do the same
/// work a word or a record at a time, without calling any of them, and serve while none is redirected.
///
/// `Host` is what the rules search with: it names nodes by `Host::Node`, and has `HasOpenNodes`, `Pop`, `IsReached`,
/// `DestNode`, `CellOf`, `DirOf`, `CostOf`, `Add`, `Extend` (a node outside the open list and the index), and the
/// cell tests `CheckCanUse`, `MyWalkable`, `JumpOf` and `PrepareWall`.
template <class Host>
class PlainRules {
public:
    using Node = typename Host::Node;
    using DestDistances = std::array<int, 9>;

    /// `extent` holds the cells that the search may claim.
    PlainRules(Host& host, Cell dest, DetNumber fLimit, CellExtent extent)
        : _host(host), _dest(dest), _limit(fLimit), _extent(extent) {}

    /// Expands the nodes of the search that the host has begun at `start` until one reaches the destination or none
    /// is open. Gives the node the path ends at: the destination's, else the scanned cell nearest to it, else the
    /// start.
    Node Search(const Node& start, bool byTable) {
        _nearestDistance = Cell::Manhattan(_host.CellOf(start), _dest);
        if (byTable)
            InitDestDis();
        while (_host.HasOpenNodes() && !_host.IsReached()) {
            _root = _host.Pop();
            if (_host.CostOf(_root) <= _limit)
                byTable ? ExpandByTable() : ExpandOnline();
        }
        Node last = start;
        // The nearest cell's node is made whether or not the destination was reached.
        if (_nearest)
            last = _host.Extend(_nearest->cell, _nearest->dir,
                                _nearest->diagonalDir != Compass::None
                                    ? _host.Extend(_nearest->turn, _nearest->diagonalDir, _nearest->parent)
                                    : _nearest->parent);
        return _host.IsReached() ? _host.DestNode() : last;
    }

    const DestDistances& destDis() const { return _destDis; }

private:
    struct Nearest {
        Cell cell;
        int dir;
        Node parent;
        Cell turn;
        int diagonalDir;
    };

    /// The directions scanned from a node reached in `dir`, in order.
    static std::vector<int> ScansFrom(int dir, bool byTable) {
        using namespace Compass;
        if (dir == None)
            return {North, East, South, West, NorthWest, NorthEast, SouthEast, SouthWest};
        if (IsDiagonal(dir))
            return {Turn(dir, -1), Turn(dir, 1), dir, Turn(dir, -2), Turn(dir, 2)};
        if (byTable)
            return {Turn(dir, -1), Turn(dir, 1), dir};
        return {dir, Turn(dir, -1), Turn(dir, 1)};
    }

    // The scans.

    bool Free(Cell cell, DetNumber cost) { return _host.MyWalkable(cell, cost < JPSDefine::overDistance); }

    void Offer(Cell cell, int dir, Cell turn, int diagonalDir) {
        if (const int64_t distance = Cell::Manhattan(cell, _dest); distance < _nearestDistance) {
            _nearestDistance = distance;
            _nearest = Nearest{cell, dir, _root, turn, diagonalDir};
        }
    }

    void ExpandOnline() {
        for (const int dir : ScansFrom(_host.DirOf(_root), false))
            if ((Compass::IsDiagonal(dir) ? Diagonal(dir) : Straight(_host.CellOf(_root), dir, Compass::None)) &&
                _host.IsReached())
                return;
    }

    bool Straight(Cell from, int dir, int diagonalDir) {
        const Cell step = Compass::Steps[dir], side = Compass::Steps[Compass::Turn(dir, -2)];
        Cell cell = from;
        for (DetNumber cost = _host.CostOf(_root);;) {
            if (_limit <= (cost += DetNumber::one()))
                return false;
            cell = cell + step;
            if (!_host.CheckCanUse(cell, dir) || !Free(cell, cost))
                return false;
            if (cell == _dest)
                break;
            Offer(cell, dir, from, diagonalDir);
            if (!Free(cell + step, cost))
                return false;
            const auto forces = [&](Cell toSide) {
                return Free(cell + toSide + step, cost) &&
                       (!Free(cell + toSide, cost) || cell + toSide + step == _dest);
            };
            if (forces(side) || forces(side * -1))
                break;
        }
        _host.Add(cell, dir, diagonalDir != Compass::None ? _host.Add(from, diagonalDir, _root) : _root);
        return true;
    }

    bool Diagonal(int dir) {
        const int left = Compass::Turn(dir, -1), right = Compass::Turn(dir, 1);
        const Cell first = Compass::Steps[left], second = Compass::Steps[right];
        Cell cell = _host.CellOf(_root);
        for (DetNumber cost = _host.CostOf(_root);;) {
            if (_limit <= (cost += SearchTree::DiagonalCost))
                return false;
            const bool h = Free(cell + first, cost), o = Free(cell + second, cost);
            if (!h && !o)
                return false;
            bool found = false;
            if (h && _host.CheckCanUse(cell, left))
                found = Straight(cell, left, dir);
            if (o && _host.CheckCanUse(cell, right))
                found = Straight(cell, right, dir) || found;
            const Cell next = cell + first + second;
            if (!_host.CheckCanUse(next, dir) || !Free(next, cost))
                return found;
            // The destination is offered too, which shows only in the tree of a search that reached it.
            Offer(next, dir, {}, Compass::None);
            const auto opens = [&](Cell side) { return Free(next + side, cost) && Free(cell + side * 2, cost); };
            if (next == _dest || (!h && opens(first)) || (h && !o && opens(second)) || found) {
                _host.Add(next, dir, _root);
                return true;
            }
            cell = next;
        }
    }

    // The jumps by table.

    void InitDestDis() {
        for (int dir = Compass::NorthWest; dir <= Compass::West; ++dir) {
            int count = 0;
            for (Cell cell = _dest + Compass::Steps[dir]; _extent.Contains(cell) && !_host.PrepareWall(cell);
                 cell = cell + Compass::Steps[dir])
                ++count;
            _destDis[dir] = count;
        }
    }

    void ExpandByTable() {
        const Cell from = _host.CellOf(_root);
        if (!_extent.Contains(from))
            return;
        for (const int dir : ScansFrom(_host.DirOf(_root), true)) {
            Compass::IsDiagonal(dir) ? DiagonalByTable(from, dir) : StraightByTable(from, dir, Compass::None);
            if (_host.IsReached())
                return;
        }
    }

    static bool Between(int64_t v, int64_t a, int64_t b) { return (v - a) * (v - b) <= 0; }

    /// Whether the destination lies on the jump of `num` steps from `from`, or one leg away from a cell of it whose
    /// ray from the destination is free for the leg; then `turn` is where the leg starts and `turnDir` its direction.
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
        // A straight jump runs along one axis at `side` across it. A last leg may turn where the jump crosses one of
        // the destination's diagonals: on the first, toward its ray 7 or 3, on the second toward the ray the axis
        // names, which the two axes take in turn.
        const auto straight = [&](bool alongX, int64_t along, int64_t side, int64_t end, int64_t destAlong,
                                  int64_t destSide, bool forward, int sideRay, int sideTurn) {
            if (side == destSide)
                return Between(destAlong, along, end);
            const auto turnAt = [&](int64_t at, int d) { return alongX ? take(at, side, d) : take(side, at, d); };
            const int64_t first = destAlong - destSide + side, second = destAlong + destSide - side;
            if (Between(first, along, end) &&
                (forward ? side < destSide && dis(7) >= destSide - side : side > destSide && dis(3) >= side - destSide))
                return turnAt(first, forward ? 3 : 7);
            if (Between(second, along, end) && (forward ? side > destSide && dis(sideRay) >= side - destSide
                                                        : side < destSide && dis(sideTurn) >= destSide - side))
                return turnAt(second, forward ? sideTurn : sideRay);
            return false;
        };
        switch (dir) {
        case Compass::East:
        case Compass::West:
            return straight(true, x, y, ex, dx, dy, dir == Compass::East, 1, 5);
        case Compass::North:
        case Compass::South:
            return straight(false, y, x, ey, dy, dx, dir == Compass::North, 5, 1);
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

    /// Where a jump point named by a slot lies. A table read from a file may hold any number, and a cell beyond the
    /// reach of the grid's numbers can only be off the grid, which claims nothing.
    static std::optional<Cell> Target(Cell from, int dir, int32_t jump) {
        const int64_t x = from.x + int64_t{Compass::Steps[dir].x} * jump,
                      y = from.y + int64_t{Compass::Steps[dir].y} * jump;
        if (jump <= 0 || x != static_cast<int>(x) || y != static_cast<int>(y))
            return std::nullopt;
        return Cell{static_cast<int>(x), static_cast<int>(y)};
    }

    void StraightByTable(Cell from, int dir, int diagonalDir) {
        const int32_t jump = _host.JumpOf(from, dir);
        const auto parent = [&] { return diagonalDir != Compass::None ? _host.Add(from, diagonalDir, _root) : _root; };
        Cell turn;
        int turnDir;
        if (CanReachDest(from, std::abs(int64_t{jump}), dir, turn, turnDir)) {
            const Node first = parent();
            _host.Add(_dest, turnDir, turnDir != dir ? _host.Add(turn, dir, first) : first);
        } else if (const std::optional<Cell> target = Target(from, dir, jump);
                   target && _host.CheckCanUse(*target, dir)) {
            _host.Add(*target, dir, parent());
        }
    }

    void DiagonalByTable(Cell from, int dir) {
        const int32_t jump = _host.JumpOf(from, dir);
        Cell turn;
        int turnDir;
        if (CanReachDest(from, std::abs(int64_t{jump}), dir, turn, turnDir)) {
            _host.Add(_dest, turnDir, turnDir != dir ? _host.Add(turn, dir, _root) : _root);
        } else if (const std::optional<Cell> target = Target(from, dir, jump)) {
            if (_host.CheckCanUse(*target, Compass::Turn(dir, -1)))
                StraightByTable(*target, Compass::Turn(dir, -1), dir);
            if (_host.CheckCanUse(*target, Compass::Turn(dir, 1)))
                StraightByTable(*target, Compass::Turn(dir, 1), dir);
            if (_host.CheckCanUse(*target, dir))
                DiagonalByTable(*target, dir);
        }
    }

    Host& _host;
    const Cell _dest;
    const DetNumber _limit;
    const CellExtent _extent;
    DestDistances _destDis{};
    Node _root{};
    int64_t _nearestDistance = 0;
    std::optional<Nearest> _nearest;
};

} // namespace Vesk
