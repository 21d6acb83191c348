#include "pathfinding/search/SearchTree.h"

namespace Vesk {
namespace {

/// Which axis counts the steps of a move in each direction.
constexpr std::array<Cell, 9> StepCounters = {
    {{0, 0}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}}};

} // namespace

void SearchTree::Begin(CellExtent extent, Cell start, Cell dest) {
    _scratch.Reset(extent);
    _generation = _scratch.generation;
    _start = start;
    _dest = dest;
    _destNode = NoNode;
    _nodes.clear();
    _heap.clear();
    _sifted = 0;
    Push(Keep({.cell = start}));
}

void SearchTree::Resume(CellExtent extent) {
    if (_generation != 0 && _generation == _scratch.generation && extent == _scratch.extent)
        return;
    _scratch.Reset(extent);
    _generation = _scratch.generation;
    for (int node = 0; node < size(); ++node)
        if (_nodes[node].isIndexed)
            Index(node);
}

int SearchTree::Find(Cell cell) const {
    const auto isOnCell = [&](const Node& node) { return node.isIndexed && node.cell == cell; };
    if (!_scratch.extent.Contains(cell)) [[unlikely]] {
        const auto found = std::ranges::find_if(_nodes, isOnCell);
        return found == _nodes.end() ? NoNode : static_cast<int>(found - _nodes.begin());
    }
    if (!_scratch.MayHaveNode(cell))
        return NoNode;
    const int node = _scratch.nodeOfCell[_scratch.extent.IndexOf(cell)];
    return node < size() && isOnCell(_nodes[node]) ? node : NoNode;
}

int SearchTree::Add(Cell cell, int dir, int parent) {
    if (!_scratch.extent.Contains(cell)) [[unlikely]] {
        if (const int known = Find(cell); known != NoNode)
            return known;
        return Open(Extend(cell, dir, parent));
    }

    // Searches add nodes all the time, so this does what `Find` and `Index` would, reading the bits and the entry once.
    uint64_t* const hasNode = _scratch.CellsWithNodes(cell.y);
    int& entry = _scratch.nodeOfCell[_scratch.extent.IndexOf(cell)];
    if (LazyBitLines::Test(hasNode, cell.x) && entry < size() && _nodes[entry].isIndexed && _nodes[entry].cell == cell)
        return entry;
    const int node = Extend(cell, dir, parent);
    LazyBitLines::Set(hasNode, cell.x);
    entry = node;
    return Open(node);
}

inline int SearchTree::Open(int node) {
    _nodes[node].isIndexed = true;
    Push(node);
    if (_nodes[node].cell == _dest)
        _destNode = node;
    return node;
}

int SearchTree::Extend(Cell cell, int dir, int parent) {
    const Node& from = _nodes[parent];
    const Cell counter = StepCounters[dir];
    const int64_t steps = (int64_t{cell.x} - from.cell.x) * counter.x + (int64_t{cell.y} - from.cell.y) * counter.y;
    const DetNumber stepCost = Compass::IsDiagonal(dir) ? DiagonalCost : DetNumber::one();
    return Keep({cell, dir, parent, from.cost + DetNumber::FromRaw(steps * stepCost.numer())});
}

int SearchTree::Keep(Node node) {
    _nodes.push_back(node);
    return size() - 1;
}

void SearchTree::Index(int node) {
    _nodes[node].isIndexed = true;
    if (const Cell cell = _nodes[node].cell; _scratch.extent.Contains(cell))
        _scratch.SetNodeOf(cell, node);
}

inline void SearchTree::Push(int node) {
    _heap.push_back({Key(_nodes[node]), node});
}

void SearchTree::SiftUpPending() {
    // One sift-up touches no entry after its own, so running them late and in order builds the same heap.
    for (; _sifted < _heap.size(); ++_sifted) {
        const OpenNode added = _heap[_sifted];
        size_t hole = _sifted;
        for (; hole > 0 && added.key < _heap[(hole - 1) / 2].key; hole = (hole - 1) / 2)
            _heap[hole] = _heap[(hole - 1) / 2];
        _heap[hole] = added;
    }
}

int SearchTree::Pop() {
    SiftUpPending();
    const int first = _heap.front().node;
    const OpenNode last = _heap.back();
    const size_t count = _heap.size() - 1;

    size_t hole = 0;
    for (size_t child = 1; child < count; hole = child, child = 2 * hole + 1) {
        if (child + 1 < count && _heap[child + 1].key <= _heap[child].key)
            ++child;
        if (_heap[child].key >= last.key)
            break;
        _heap[hole] = _heap[child];
    }
    _heap[hole] = last;
    _heap.pop_back();
    _sifted = _heap.size();
    return first;
}

void SearchTree::GetPath(int node, std::vector<Node>& path) const {
    path.clear();
    for (; node != NoNode; node = _nodes[node].parent)
        path.push_back(_nodes[node]);
    std::ranges::reverse(path);
}

} // namespace Vesk
