#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "pathfinding/search/OpenList.h"
#include "pathfinding/search/SavedClaims.h"
#include "pathfinding/search/SearchScratch.h"

namespace Vesk {

/// The nodes of one search, with its open list and its index by cell. Nodes are named by number, and their memory is
/// reused by the next search.
///
/// A cell keeps the first node that reaches it, and the key overestimates, so paths are short rather than shortest.
/// Peers find the same ones, down to how the heap breaks ties.
class SearchTree {
public:
    static constexpr int NoNode = -1;
    static constexpr int StartNode = 0;
    static constexpr DetNumber DiagonalCost = DetNumber::FromRaw(14142);

    struct Node {
        Cell cell;
        int dir = Compass::None;
        int parent = NoNode;
        DetNumber cost;
        bool isIndexed = false;
    };

    SearchTree() = default;
    /// A copy holds neither the shared tables nor any claims.
    SearchTree(const SearchTree& other);
    ~SearchTree();

    /// Forgets the last search, takes the shared tables and opens the start node. That node is not indexed, so its
    /// cell can get a second one. `claimsByCell` chooses how the shared tables keep claims (`SearchScratch::Reset`).
    void Begin(CellExtent extent, Cell start, Cell dest, bool claimsByCell = false);
    /// Empties the open list, the index and the claims, and keeps the nodes, whose objects scripts may hold.
    void Close();
    /// Saves the claims of the shared tables, which another search is about to take.
    void SaveClaims();
    /// Forgets the claims, wherever they are, and lets go of the shared tables.
    void DropClaims();
    /// Whether the shared tables hold this search's index and claims.
    bool holdsScratch() const { return _scratch.holder == this; }

    /// `SearchScratch::Claim` for this search, on a grid of the extent given. The claims are dropped when the grid's
    /// extent is not theirs.
    bool Claim(Cell cell, int dir, CellExtent extent);
    /// Whether a cell in range has been claimed for this direction, which claims nothing.
    bool IsClaimed(Cell cell, int dir) const;

    Cell start() const { return _start; }
    Cell dest() const { return _dest; }
    /// The node on the destination, once there is one.
    int destNode() const { return _destNode; }
    int size() const { return _count; }
    const Node& operator[](int node) const { return _nodes[node]; }
    /// What the open list is ordered by.
    DetNumber Key(const Node& node) const { return node.cost + Cell::Manhattan(node.cell, _dest); }

    /// The node of a cell, or NoNode.
    int Find(Cell cell) const;
    /// The node of a cell, which is made and opened if there is none yet. For a tree that holds the shared tables.
    /// The rules call it from many places, so it has one copy, which keeps their code small in the nearest cache.
    int Add(Cell cell, int dir, int parent);
    /// `Add` for any tree.
    int AddAny(Cell cell, int dir, int parent);
    /// Both make a node that is neither open nor indexed.
    int Extend(Cell cell, int dir, int parent) { return Make<false>(cell, dir, parent); }
    int Keep(Node node) {
        if (_count == std::ssize(_nodes)) [[unlikely]]
            GrowNodes();
        _nodes[_count] = node;
        return _count++;
    }

    bool HasOpenNodes() const { return !_open.empty(); }
    int Pop() { return _open.Pop(); }

    /// Replaces `path` with the nodes from the start to this one.
    void GetPath(int node, std::vector<Node>& path) const;

private:
    static constexpr size_t FirstCapacity = 256;
    /// Which axis counts the steps of a move in each direction.
    static constexpr std::array<Cell, 9> StepCounters = {
        {{0, 0}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}}};

    int AddOutside(Cell cell, int dir, int parent);
    /// Works out `_quickNodes` again, after anything that may have used room or widened entries.
    void Requick();
    /// `Add` for a cell in range, when the room kept ahead may be full or an entry may have to be wide.
    [[gnu::noinline]] int AddSlowly(Cell cell, int dir, int parent);
    /// Makes a node, which an open one is entered in the open list with, and noted when it is on the destination.
    /// Most nodes are never taken, since a search ends once it has reached its destination, so the open list is put
    /// in order only when a node is taken (`OpenList::Push`).
    template <bool IsOpen>
    [[gnu::always_inline]] int Make(Cell cell, int dir, int parent) {
        if (_count == std::ssize(_nodes)) [[unlikely]]
            GrowNodes();
        const DetNumber cost = CostFrom(_nodes[parent], cell, dir);
        const int node = _count++;
        _nodes[node] = {cell, dir, parent, cost, IsOpen};
        if constexpr (IsOpen) {
            _open.Push(cost + Cell::Manhattan(cell, _dest), node);
            if (cell == _dest)
                _destNode = node;
        }
        return node;
    }
    /// The cost of a node on a cell that a move in a direction reaches from another node.
    static DetNumber CostFrom(const Node& from, Cell cell, int dir) {
        const Cell counter = StepCounters[dir];
        const int64_t steps = (int64_t{cell.x} - from.cell.x) * counter.x + (int64_t{cell.y} - from.cell.y) * counter.y;
        const int64_t stepCost = Compass::IsDiagonal(dir) ? DiagonalCost.numer() : DetNumber::one().numer();
        return Plus(from.cost, steps * stepCost);
    }
    /// The sum of a cost and a raw count, as `DetNumber` adds them, told apart in one test from the sums that could
    /// saturate: those need an operand at or beyond the limit.
    static DetNumber Plus(DetNumber a, int64_t b) {
        constexpr int64_t limit = DetNumber::maxValue().numer();
        const auto isWithin = [](int64_t value) {
            return static_cast<uint64_t>(value) + (limit - 1) < static_cast<uint64_t>(2 * limit - 1);
        };
        if (isWithin(a.numer()) && isWithin(b)) [[likely]]
            return DetNumber::FromRaw(a.numer() + b);
        return a + DetNumber::FromRaw(b);
    }

    [[gnu::noinline]] void GrowNodes();
    void Release();

    SearchScratch& _scratch = SearchScratch::Shared();
    /// What a script claims once the shared tables belong to another search.
    SavedClaims _saved;
    Cell _start;
    Cell _dest;
    int _destNode = NoNode;
    /// All of it is room, of which the first `_count` are nodes, as in `OpenList`.
    std::vector<Node> _nodes;
    int _count = 0;
    OpenList _open;
    /// The shared tables' extent, while this search holds them.
    CellExtent _extent;
    /// While fewer nodes than this are made, a new node has room kept ahead for it, its number fits a narrow entry of
    /// the index and of the open list, and the open list's entries are narrow: each `Add` uses one node, at most one
    /// entry of each, and room that only `Requick` finds again. 0 when this search does not hold the shared tables.
    int _quickNodes = 0;
};

} // namespace Vesk
