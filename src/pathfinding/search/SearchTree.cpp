#include "pathfinding/search/SearchTree.h"

namespace Vesk {

SearchTree::SearchTree(const SearchTree& other)
    : _start(other._start), _dest(other._dest), _destNode(other._destNode), _nodes(other._nodes), _heap(other._heap),
      _sifted(other._sifted) {}

SearchTree::~SearchTree() {
    Release();
}

void SearchTree::Release() {
    if (holdsScratch())
        _scratch.holder = nullptr;
}

void SearchTree::SaveClaims() {
    if (holdsScratch())
        _saved.Save(_scratch);
}

void SearchTree::Begin(CellExtent extent, Cell start, Cell dest, bool claimsByCell) {
    if (SearchTree* const holder = _scratch.holder; holder != this) {
        if (holder)
            holder->SaveClaims();
        _scratch.holder = this;
        _saved.Clear({});
    }
    _scratch.Reset(extent, claimsByCell);
    _start = start;
    _dest = dest;
    _destNode = NoNode;
    _nodes.clear();
    _heap.clear();
    _sifted = 0;
    const int node = Keep({.cell = start});
    _heap.push_back({Key(_nodes[node]), node});
}

void SearchTree::Close() {
    for (Node& node : _nodes)
        node.isIndexed = false;
    _heap.clear();
    _sifted = 0;
    DropClaims();
}

void SearchTree::DropClaims() {
    Release();
    _saved.Clear({});
}

bool SearchTree::Claim(Cell cell, int dir, CellExtent extent) {
    if (holdsScratch()) {
        if (extent == _scratch.extent)
            return _scratch.Claim(cell, dir);
        Release();
        _saved.Clear(extent);
    } else if (extent != _saved.extent()) {
        _saved.Clear(extent);
    }
    return _saved.Claim(cell, dir);
}

bool SearchTree::IsClaimed(Cell cell, int dir) const {
    return holdsScratch() ? _scratch.IsClaimed(cell, dir) : _saved.IsClaimed(cell, dir);
}

int SearchTree::Find(Cell cell) const {
    const auto isOnCell = [&](const Node& node) { return node.isIndexed && node.cell == cell; };
    if (!holdsScratch() || !_scratch.extent.Contains(cell)) [[unlikely]] {
        const auto found = std::ranges::find_if(_nodes, isOnCell);
        return found == _nodes.end() ? NoNode : static_cast<int>(found - _nodes.begin());
    }
    const int node = _scratch.nodes.Find(static_cast<uint32_t>(_scratch.extent.IndexOf(cell)));
    return node != NoNode && node < size() && isOnCell(_nodes[node]) ? node : NoNode;
}

int SearchTree::AddOutside(Cell cell, int dir, int parent) {
    if (const int known = Find(cell); known != NoNode)
        return known;
    return Make<true>(cell, dir, parent);
}

// This does what `Find` and an index would, finding the entry once. The index of the search that holds the shared
// tables names only its own nodes, each on its own cell.
int SearchTree::Add(Cell cell, int dir, int parent) {
    const CellExtent extent = _scratch.extent;
    if (!extent.Contains(cell)) [[unlikely]]
        return AddOutside(cell, dir, parent);
    int& entry = _scratch.nodes.Entry(static_cast<uint32_t>(extent.IndexOf(cell)));
    if (entry != NoNode)
        return entry;
    entry = size();
    return Make<true>(cell, dir, parent);
}

int SearchTree::AddAny(Cell cell, int dir, int parent) {
    if (holdsScratch())
        return Add(cell, dir, parent);
    return AddOutside(cell, dir, parent);
}

void SearchTree::SiftUpPending() {
    // One sift-up touches no entry after its own, so running them late and in order builds the same heap. The
    // entries are reached through a local pointer, since a store of one could otherwise change the vector's own.
    OpenNode* const heap = _heap.data();
    const size_t size = _heap.size();
    for (size_t added = _sifted; added < size; ++added) {
        const OpenNode entry = heap[added];
        size_t hole = added;
        for (size_t parent; hole > 0 && entry.key < heap[parent = (hole - 1) / 2].key; hole = parent)
            heap[hole] = heap[parent];
        heap[hole] = entry;
    }
    _sifted = size;
}

int SearchTree::Pop() {
    SiftUpPending();
    OpenNode* const heap = _heap.data();
    const size_t count = _heap.size() - 1;
    const int first = heap[0].node;
    const OpenNode last = heap[count];

    // While a hole has both children, the smaller one rises into it, the right one on equal keys, until neither is
    // below the last entry's key. Only the last hole may have a left child alone.
    size_t hole = 0, child = 1;
    for (; child + 1 < count; hole = child, child = 2 * hole + 1) {
        // Which child wins is hard to foretell, so it is added rather than branched on.
        child += heap[child + 1].key <= heap[child].key;
        if (heap[child].key >= last.key)
            break;
        heap[hole] = heap[child];
    }
    if (child + 1 == count && heap[child].key < last.key) {
        heap[hole] = heap[child];
        hole = child;
    }
    heap[hole] = last;
    _heap.pop_back();
    _sifted = count;
    return first;
}

void SearchTree::GetPath(int node, std::vector<Node>& path) const {
    path.clear();
    for (; node != NoNode; node = _nodes[node].parent)
        path.push_back(_nodes[node]);
    std::ranges::reverse(path);
}

} // namespace Vesk
