/*
 * Builds the nodes of one search and moves its claims between the shared tables and a set of its
 * own. `Begin` takes the tables, first having another holder save its claims, and opens the start.
 * `Add` then enters nodes in the shared index on a quick path bounded by `_quickNodes`, and the
 * slower ways of adding end in `Requick`, which works out that bound again. A tree without the
 * tables finds nodes by a scan and claims in `_saved`.
 */
#include "pathfinding/search/SearchTree.h"

namespace Vesk {

SearchTree::SearchTree(const SearchTree& other)
    : _start(other._start), _dest(other._dest), _destNode(other._destNode), _nodes(other._nodes), _count(other._count),
      _open(other._open), _extent(other._extent) {}

SearchTree::~SearchTree() {
    Release();
}

// Only the holder may clear the pointer, or a tree that lost the tables would take them from their
// new holder. Claims still in the tables are not saved here.
void SearchTree::Release() {
    if (holdsScratch())
        _scratch.holder = nullptr;
    _quickNodes = 0;
}

void SearchTree::Requick() {
    if (!holdsScratch()) {
        _quickNodes = 0;
        return;
    }
    const NodesByCell& byCell = _scratch.nodes;
    const auto count = static_cast<size_t>(_count);
    // The tightest limit wins: with 10 nodes, memory for 256, index room for 100 and narrow room
    // for 50, the limits are 256, 110 and 60, so quick adds stop at 60 nodes, or at `NarrowNodes`
    // if that is lower.
    const size_t quick =
        std::min({_nodes.size(), count + byCell.room(), count + _open.narrowRoom(), size_t{OpenList::NarrowNodes}});
    _quickNodes = static_cast<int>(quick);
}

void SearchTree::SaveClaims() {
    if (holdsScratch())
        _saved.Save(_scratch);
}

void SearchTree::Begin(CellExtent extent, Cell start, Cell dest, bool claimsByCell) {
    // The holder must save before the reset below, which forgets the claims. A tree that already
    // holds the tables saves nothing, as its old claims end here.
    if (SearchTree* const holder = _scratch.holder; holder != this) {
        if (holder)
            holder->SaveClaims();
        _scratch.holder = this;
        _saved.Clear({});
    }
    _scratch.Reset(extent, claimsByCell);
    _extent = extent;
    _start = start;
    _dest = dest;
    _destNode = NoNode;
    _count = 0;
    _open.Clear();
    // `_dest` is set by now, as the key needs it. A start on the destination leaves `_destNode` at
    // NoNode.
    const int node = Keep({.cell = start});
    _open.Push(Key(_nodes[node]), node);
    Requick();
}

void SearchTree::Close() {
    // Without the tables `Find` goes by these flags alone, so a flag left set would keep its node
    // findable.
    for (Node& node : std::span(_nodes).first(static_cast<size_t>(_count)))
        node.isIndexed = false;
    _open.Clear();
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
        // Claims made on another extent are dropped, not carried over, and later ones go to
        // `_saved`.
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
    // The index covers only cells of the extent, so a node outside it is found by this scan even
    // while the tables are held.
    if (!holdsScratch() || !_extent.Contains(cell)) [[unlikely]] {
        const std::span<const Node> nodes = std::span(_nodes).first(static_cast<size_t>(_count));
        const auto found = std::ranges::find_if(nodes, isOnCell);
        return found == nodes.end() ? NoNode : static_cast<int>(found - nodes.begin());
    }
    const int node = _scratch.nodes.Find(static_cast<uint32_t>(_extent.IndexOf(cell)));
    return node != NoNode && node < size() && isOnCell(_nodes[node]) ? node : NoNode;
}

int SearchTree::AddOutside(Cell cell, int dir, int parent) {
    if (const int known = Find(cell); known != NoNode)
        return known;
    const int node = Make<true>(cell, dir, parent);
    Requick();
    return node;
}

// This does what `Find` and an index would, finding the entry once. The index of the search that holds the shared
// tables names only its own nodes, each on its own cell.
//
// Searches make most of their nodes here. Everything that could need more room, or a wide entry, is told before
// anything is written and left to `AddSlowly`, so that this path calls nothing on its way and writes each thing once.
int SearchTree::Add(Cell cell, int dir, int parent) {
    const CellExtent extent = _extent;
    if (!extent.Contains(cell)) [[unlikely]]
        return AddOutside(cell, dir, parent);
    const auto index = static_cast<uint32_t>(extent.IndexOf(cell));
    NodesByCell& byCell = _scratch.nodes;
    const NodesByCell::Probe probe = byCell.Look(index);
    if (probe.node != NoNode)
        return probe.node;
    const int node = _count;
    if (node >= _quickNodes) [[unlikely]]
        return AddSlowly(cell, dir, parent);
    const DetNumber cost = CostFrom(_nodes[parent], cell, dir);
    const DetNumber key = cost + Cell::Manhattan(cell, _dest);
    if (!OpenList::FitsNarrow(key)) [[unlikely]]
        return AddSlowly(cell, dir, parent);

    // The slot found by the probe is still good, as nothing has touched the index since.
    byCell.EnterAt(probe.slot, index, node);
    _nodes[node] = {cell, dir, parent, cost, true};
    _count = node + 1;
    _open.PushNarrow(key, node);
    if (cell == _dest)
        _destNode = node;
    return node;
}

int SearchTree::AddSlowly(Cell cell, int dir, int parent) {
    int& entry = _scratch.nodes.Entry(static_cast<uint32_t>(_extent.IndexOf(cell)));
    if (entry != NoNode)
        return entry;
    // `Make` hands out the current count as the number, so the entry can be written first, while
    // the reference is fresh.
    entry = size();
    const int node = Make<true>(cell, dir, parent);
    Requick();
    return node;
}

int SearchTree::AddAny(Cell cell, int dir, int parent) {
    if (holdsScratch())
        return Add(cell, dir, parent);
    return AddOutside(cell, dir, parent);
}

void SearchTree::GrowNodes() {
    _nodes.resize(std::max<size_t>(FirstCapacity, 2 * _nodes.size()));
}

void SearchTree::GetPath(int node, std::vector<Node>& path) const {
    path.clear();
    // Parents lead back to a node without one: 5, 2, 0 is collected and turned into 0, 2, 5.
    // NoNode gives an empty path.
    for (; node != NoNode; node = _nodes[node].parent)
        path.push_back(_nodes[node]);
    std::ranges::reverse(path);
}

} // namespace Vesk
