#include "pathfinding/search/SearchTree.h"

namespace Vesk {

void SearchTree::Begin(CellExtent extent, Cell start, Cell dest, bool claimsByCell) {
    _claimsByCell = claimsByCell;
    _scratch.Reset(extent, claimsByCell);
    _generation = _scratch.generation;
    _start = start;
    _dest = dest;
    _destNode = NoNode;
    _nodes.clear();
    _heap.clear();
    _sifted = 0;
    const int node = Keep({.cell = start});
    Push(node, Key(_nodes[node]));
}

void SearchTree::Resume(CellExtent extent) {
    if (_generation != 0 && _generation == _scratch.generation && extent == _scratch.extent)
        return;
    _scratch.Reset(extent, _claimsByCell);
    _generation = _scratch.generation;
    for (int node = 0; node < size(); ++node)
        if (_nodes[node].isIndexed)
            Index(node);
}

void SearchTree::Close() {
    for (Node& node : _nodes)
        node.isIndexed = false;
    _heap.clear();
    _sifted = 0;
    // The next use takes fresh tables.
    _generation = 0;
}

int SearchTree::Find(Cell cell) const {
    const auto isOnCell = [&](const Node& node) { return node.isIndexed && node.cell == cell; };
    if (!_scratch.extent.Contains(cell)) [[unlikely]] {
        const auto found = std::ranges::find_if(_nodes, isOnCell);
        return found == _nodes.end() ? NoNode : static_cast<int>(found - _nodes.begin());
    }
    const int node = _scratch.nodes.Find(_scratch.extent.IndexOf(cell));
    return node != NoNode && node < size() && isOnCell(_nodes[node]) ? node : NoNode;
}

int SearchTree::AddOutside(Cell cell, int dir, int parent) {
    if (const int known = Find(cell); known != NoNode)
        return known;
    return Open(Extend(cell, dir, parent), cell);
}

void SearchTree::Index(int node) {
    _nodes[node].isIndexed = true;
    if (const Cell cell = _nodes[node].cell; _scratch.extent.Contains(cell))
        _scratch.nodes.Entry(_scratch.extent.IndexOf(cell)) = node;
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
        // Which child wins is hard to foretell, so it is added rather than branched on.
        child += child + 1 < count && _heap[child + 1].key <= _heap[child].key;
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
