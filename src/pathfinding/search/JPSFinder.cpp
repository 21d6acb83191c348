#include "pathfinding/search/JPSFinder.h"

#include "pathfinding/fixed/DetLog.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/search/OnlineRules.h"
#include "pathfinding/search/PlainRules.h"
#include "platform/object/CodePatch.h"

namespace Vesk {
namespace {

constexpr DetNumber RadiusMargin(1, 100);
/// Searches may start and end off the grid, but not so far off that the arithmetic on cells would overflow.
constexpr int FarthestCell = 1 << 29;

Cell Reachable(Cell cell) {
    if (Cell::Steps(cell, {}) > FarthestCell)
        throw ArgumentError("A search cannot use a cell that far from the grid");
    return cell;
}

int CheckedDirection(int dir) {
    At(Compass::Steps, dir);
    return dir;
}

/// The operations through which each search's rules are stated, and whose work the quick rules do without calling
/// them: while a patch has redirected one, the search takes the plain rules, which call them.
const RedirectionWatch onlineCalls = {
    CodePatch::CodeOf(&JPSFinder::Pop),
    CodePatch::CodeOf(&JPSFinder::Add),
    CodePatch::CodeOf(&JPSFinder::CheckCanUse),
    CodePatch::CodeOf(static_cast<bool (JPSFinder::*)(int, int, bool) const>(&JPSFinder::MyWalkable)),
    CodePatch::CodeOf(&JPSFinder::InMyStacle),
};
const RedirectionWatch tableCalls = {
    CodePatch::CodeOf(&JPSFinder::Pop),         CodePatch::CodeOf(&JPSFinder::Add),
    CodePatch::CodeOf(&JPSFinder::CheckCanUse), CodePatch::CodeOf(&JPSGrid::GetPrepareGrid),
    CodePatch::CodeOf(&JPSGrid::PrepareWall),
};

template <class Rules>
void ExpandUntilDest(SearchTree& tree, Rules& rules, DetNumber fLimit) {
    while (tree.HasOpenNodes() && tree.destNode() == SearchTree::NoNode)
        if (const int node = tree.Pop(); tree[node].cost <= fLimit)
            rules.FindJumpPoint(node);
}

} // namespace

JPSFinder::JPSFinder(Ref<JPSAgent> agent, Ref<JPSFinder> overFinder)
    : _agent(std::move(agent)), _overFinder(std::move(overFinder)) {}

void JPSFinder::SetGrid(Ref<JPSGrid> grid, DetNumber radius) {
    const Ref self(this);
    LeaveGrid();
    // Leaving reports to the battle trace, whose sink may have set another grid meanwhile: that later call stands, as
    // this one would otherwise list the agent on both grids for good.
    if (_grid)
        return;
    _grid = _fenceGrid = grid;
    // The last search's open list, index, claims and path belong to the old grid. Its destination node stays readable.
    _tree.Close();
    _cellPath.clear();
    _destDis = {};
    SetRadius(radius);
    if (grid && _agent)
        grid->AddJPSAgent(Ref(_agent));
}

void JPSFinder::SetFenceGrid(Ref<JPSGrid> grid) {
    _fenceGrid = std::move(grid);
}

void JPSFinder::SetRadius(DetNumber radius) {
    _radius = radius + RadiusMargin;
    _clearance = _radius * _radius;
}

void JPSFinder::Del() {
    const Ref self(this);
    LeaveGrid();
    _fenceGrid = nullptr;
    _agent = nullptr;
    _tree.DropClaims();
}

void JPSFinder::LeaveGrid() {
    // The grid leaves its field first, since the trace sink may call `Del` again.
    if (const Ref<JPSGrid> grid = std::exchange(_grid, nullptr); grid && _agent)
        grid->RemoveJPSAgent(_agent);
}

CellExtent JPSFinder::SharedExtent() const {
    const CellExtent a = _grid->extent(), b = _fenceGrid->extent();
    return {std::min(a.columns, b.columns), std::min(a.rows, b.rows)};
}

bool JPSFinder::IsInRange(int x, int y) const {
    return _grid && _grid->IsInRange(x, y);
}

void JPSFinder::AddDynamic(int x, int y, uint8_t weight) {
    _grid->AddDynamic(x, y, weight);
}

void JPSFinder::RemDynamic(int x, int y, uint8_t weight) {
    _grid->RemDynamic(x, y, weight);
}

void JPSFinder::AddAvoid(int x, int y, int id) {
    _fenceGrid->AddAvoid(x, y, id);
}

void JPSFinder::RemAvoid(int x, int y, int id) {
    _fenceGrid->RemAvoid(x, y, id);
}

bool JPSFinder::MyWalkable(int x, int y, bool withinDistance) const {
    return CanStandOn({x, y}, withinDistance);
}

bool JPSFinder::InMyStacle(int x, int y, uint8_t weight) const {
    return _agent && _agent->InMyStacle(x, y, weight);
}

bool JPSFinder::InOtherStacle(int x, int y) const {
    const uint8_t weight = IsInRange(x, y) ? _grid->WeightAt({x, y}) : 0;
    return weight != 0 && !InMyStacle(x, y, weight);
}

bool JPSFinder::FarStacle(int x, int y) const {
    if (!IsInRange(x, y))
        return false;
    const int64_t dx = Cell::Gap(x, _tree.start().x), dy = Cell::Gap(y, _tree.start().y);
    return DetNumber::Sqrt(DetNumber(dx * dx + dy * dy)) > JPSDefine::farDis && _grid->SmallStacle(x, y, _radius);
}

bool JPSFinder::NearWall(int x, int y, DetNumber radius) const {
    return _fenceGrid && _fenceGrid->NearWall(x, y, radius);
}

/// Nodes are named by number in the tree, as they are given to and taken from the finder's operations as the objects
/// that scripts see; every operation is the finder's or its grids'.
struct JPSFinder::PlainHost {
    using Node = int;

    JPSFinder& finder;
    const SearchTree& tree = finder._tree;

    bool HasOpenNodes() const { return tree.HasOpenNodes(); }
    Node Pop() { return finder.NodeOf(finder.Pop()); }
    bool IsReached() const { return tree.destNode() != SearchTree::NoNode; }
    Node DestNode() const { return tree.destNode(); }
    Cell CellOf(Node node) const { return tree[node].cell; }
    int DirOf(Node node) const { return tree[node].dir; }
    DetNumber CostOf(Node node) const { return tree[node].cost; }
    Node Add(Cell cell, int dir, Node parent) {
        return finder.NodeOf(finder.Add(cell.x, cell.y, dir, finder.Expose(parent)));
    }
    Node Extend(Cell cell, int dir, Node parent) { return finder._tree.Extend(cell, dir, parent); }
    bool CheckCanUse(Cell cell, int dir) { return finder.CheckCanUse(cell.x, cell.y, dir); }
    bool MyWalkable(Cell cell, bool withinDistance) const { return finder.MyWalkable(cell.x, cell.y, withinDistance); }
    int32_t JumpOf(Cell cell, int dir) const { return finder._fenceGrid->GetPrepareGrid(cell.x, cell.y, dir); }
    /// A wall of the fence grid, or any weight on the grid: with one grid for both, its own test.
    bool PrepareWall(Cell cell) const {
        if (finder._grid == finder._fenceGrid)
            return finder._grid->PrepareWall(cell.x, cell.y);
        return finder._fenceGrid->WallAt(cell) || finder._grid->WeightAt(cell) != 0;
    }
};

bool JPSFinder::Search(Cell start, Cell dest, DetNumber fLimit) {
    _tree.Begin(SharedExtent(), Reachable(start), Reachable(dest), _fenceGrid->usePrepare);
    _exposed.clear();

    if (const bool byTable = _fenceGrid->usePrepare;
        alwaysPlain || (byTable ? tableCalls : onlineCalls).IsAnyRedirected()) [[unlikely]] {
        PlainHost host{*this};
        PlainRules<PlainHost> rules(host, _tree.dest(), fLimit, SharedExtent());
        _lastNode = rules.Search(SearchTree::StartNode, byTable);
        if (byTable)
            _destDis = rules.destDis();
    } else if (_fenceGrid->usePrepare) {
        TableRules rules(*_grid, *_fenceGrid, _tree);
        ExpandUntilDest(_tree, rules, fLimit);
        _destDis = rules.destDis();
        _lastNode = SearchTree::StartNode;
    } else {
        OnlineRules rules(*this, _tree, fLimit);
        ExpandUntilDest(_tree, rules, fLimit);
        _lastNode = rules.MakeNearestNode();
    }

    const bool isReached = _tree.destNode() != SearchTree::NoNode;
    if (isReached)
        _lastNode = _tree.destNode();
    _tree.GetPath(_lastNode, _cellPath);
    return isReached;
}

bool JPSFinder::FindPath(int startX, int startY, int destX, int destY, std::vector<Ref<JumpPoint>>& line,
                         DetNumber fLimit) {
    const bool isReached = Search({startX, startY}, {destX, destY}, fLimit);
    line.clear();
    for (Ref<JumpPoint> point = Expose(_lastNode); point; point = point->parent)
        line.push_back(point);
    std::ranges::reverse(line);
    return isReached;
}

bool JPSFinder::FindPath(int startX, int startY, int destX, int destY, float, std::vector<Ref<JumpPoint>>& line,
                         DetNumber fLimit) {
    return FindPath(startX, startY, destX, destY, line, fLimit);
}

Ref<JumpPoint> JPSFinder::Expose(int node) const {
    if (node == SearchTree::NoNode)
        return nullptr;
    _exposed.resize(_tree.size());
    if (!_exposed[node]) {
        const SearchTree::Node& source = _tree[node];
        _exposed[node] = New<JumpPoint>(source.cell.x, source.cell.y, source.dir, Expose(source.parent));
        _exposed[node]->F = source.cost;
        _exposed[node]->A = _tree.Key(source);
    }
    return _exposed[node];
}

int JPSFinder::NodeOf(const Ref<JumpPoint>& point) {
    // A node that this search has given out stands for itself while its fields are as they were given.
    for (const int given : {_tree.Find({point->x, point->y}), SearchTree::StartNode}) {
        if (given == SearchTree::NoNode || given >= std::ssize(_exposed) || _exposed[given] != point)
            continue;
        const SearchTree::Node& node = _tree[given];
        if (node.cell == Cell{point->x, point->y} && node.dir == point->dir && node.cost == point->F &&
            point->parent == (node.parent == SearchTree::NoNode ? nullptr : _exposed[node.parent]))
            return given;
    }
    // The script may have made or changed the object, so its fields are taken as they are now.
    const int node = _tree.Keep({.cell = {point->x, point->y}, .cost = point->F});
    _exposed.resize(_tree.size());
    _exposed[node] = point;
    return node;
}

bool JPSFinder::CheckCanUse(int x, int y, int dir) {
    return _tree.Claim({x, y}, CheckedDirection(dir), SharedExtent());
}

Ref<JumpPoint> JPSFinder::FindHeapJumpPoint(int x, int y) {
    return Expose(_tree.Find({x, y}));
}

Ref<JumpPoint> JPSFinder::Add(int x, int y, int dir, const Ref<JumpPoint>& parent) {
    if (!parent)
        throw ArgumentError("A node added to a search needs a parent");
    // The direction is checked before the parent is taken into the tree, which no throw should leave it holding.
    const int checkedDir = CheckedDirection(dir);
    return Expose(_tree.AddAny({x, y}, checkedDir, NodeOf(parent)));
}

Ref<JumpPoint> JPSFinder::Pop() {
    if (!_tree.HasOpenNodes())
        throw Error("The search has no open nodes");
    return Expose(_tree.Pop());
}

std::string JPSFinder::DrawPath(const std::vector<Ref<JumpPoint>>& path) {
    const CellExtent extent = _fenceGrid->extent();

    std::vector<bool> isOnPath(extent.count());
    for (size_t i = 1; i < path.size(); ++i) {
        const Cell from{path[i]->parent->x, path[i]->parent->y}, step = At(Compass::Steps, path[i]->dir);
        // The leg may begin off the map, as one from a start off the grid does, so only its steps on the map are
        // walked. The steps are counted from its first cell up to its end, which is not marked.
        int64_t first = 0, last = Cell::Steps(from, {path[i]->x, path[i]->y});
        const auto keepOnMap = [&](int64_t at, int delta, int size) {
            if (delta > 0) {
                first = std::max(first, -at);
                last = std::min(last, size - at);
            } else if (delta < 0) {
                first = std::max(first, at - size + 1);
                last = std::min(last, at + 1);
            } else if (at < 0 || at >= size) {
                last = first;
            }
        };
        keepOnMap(from.x, step.x, extent.columns);
        keepOnMap(from.y, step.y, extent.rows);
        for (int64_t k = first; step != Cell{} && k < last; ++k)
            isOnPath[extent.IndexOf({static_cast<int>(from.x + k * step.x), static_cast<int>(from.y + k * step.y)})] =
                true;
    }

    const auto symbolOf = [&](Cell cell) {
        if (cell == _tree.dest())
            return '7';
        if (cell == _tree.start())
            return '4';
        if (_tree.Find(cell) != SearchTree::NoNode)
            return '2';
        if (isOnPath[extent.IndexOf(cell)])
            return '1';
        if (_fenceGrid->WallAt(cell))
            return '8';
        return _fenceGrid->Walkable(cell.x, cell.y, DetNumber::half()) ? '0' : '6';
    };

    std::string text = "\n";
    if (_fenceGrid->usePrepare) {
        for (int dir = Compass::NorthWest; dir <= Compass::West; ++dir)
            text += std::to_string(dir) + ':' + std::to_string(_destDis[dir]) + ' ';
        text += '\n';
    }
    for (int y = extent.rows - 1; y >= 0; --y) {
        for (int x = 0; x < extent.columns; ++x)
            text += symbolOf({x, y});
        text += '\n';
    }
    DetLog::Error(text);
    return text;
}

} // namespace Vesk
