#include "pathfinding/tiles/NewPathFinder.h"

#include "core/logging/ZLogger.h"
#include "platform/object/CodePatch.h"
#include "platform/object/StackTrace.h"

namespace Vesk {
namespace {

int Opposite(int side) {
    return side % 2 ? side + 1 : side - 1;
}

template <class TileKind>
Ref<NewPathFinder> FinderOf() {
    static const Ref<NewPathFinder> finder = New<NewPathFinder>([]() -> Ref<BaseGrid> { return New<TileKind>(); });
    return finder;
}

} // namespace

Ref<NewPathFinder> HexagonPathFinder::Instance() {
    return FinderOf<HexagonGrid>();
}

Ref<NewPathFinder> SquarePathFinder::Instance() {
    return FinderOf<SquareGrid>();
}

void NewPathFinder::SetGraph(const Ref<LuaTable>& graph) {
    ClearGraph();
    // Counted for this board alone, so that its paths do not hang on the boards that came before it.
    _edgeCount = 0;
    try {
        for (const Any& key : graph->Keys())
            if (key.TryGet<int64_t>())
                AddTile(*graph->Get<Ref<LuaTable>>(key));
        // A node for each side that a move can enter by, and one for the origin, made once for the board.
        for (auto& [id, tile] : _gridDict)
            while (std::ssize(tile.nodes) <= _edgeCount)
                tile.nodes.push_back(New<GraphNode>());
        _graphReady = true;
    } catch (const std::exception& error) {
        ClearGraph();
        ZLogger::Error("{0}, {1}", error, CaptureStackTrace());
    }
}

void NewPathFinder::AddTile(const LuaTable& description) {
    const Ref<BaseGrid> tile = _makeTile();
    tile->UpdateData(description.Get<int>("id"), description.Get<Vector3>("pos"),
                     description.Get<std::optional<bool>>("walkable").value_or(false));
    tile->UpdateSpecData(description.Get<std::optional<bool>>("isGridShow").value_or(false));

    const auto forbidList = description.Get<Ref<LuaTable>>("forbidList");
    for (const Any& key : forbidList->Keys())
        tile->UpdateForbidDirList(forbidList->Get<int>(key));
    if (!_gridDict.emplace(tile->GetKey(), Tile{tile}).second)
        throw ArgumentError(Format("Two tiles have the id {0}", tile->GetKey()));

    const auto nearList = description.Get<Ref<LuaTable>>("nearList");
    const std::vector<Any> keys = nearList->Keys();
    for (const Any& key : keys) {
        const auto neighbour = nearList->Get<Ref<LuaTable>>(key);
        tile->UpdateNeighbor(neighbour->Get<int>("dir"), neighbour->Get<int>("id"));
    }
    _edgeCount = std::max(_edgeCount, static_cast<int>(keys.size()));
}

void NewPathFinder::ClearGraph() {
    _graphReady = false;
    ClearData();
    _gridDict.clear();
}

BaseGrid* NewPathFinder::TileToUpdate(int id) {
    if (const Tile* tile = FindValue(_gridDict, id))
        return tile->grid.get();
    ZLogger::Error("not find node data with id {0}", id);
    return nullptr;
}

void NewPathFinder::UpdateGraphNode(int id, bool walkable, bool isShowGrid) {
    if (BaseGrid* tile = TileToUpdate(id)) {
        tile->UpdateWalkalbe(walkable);
        tile->UpdateSpecData(isShowGrid);
    }
}

void NewPathFinder::UpdateGraphForbidList(int id, int dir) {
    if (BaseGrid* tile = TileToUpdate(id))
        tile->UpdateForbidDirList(dir);
}

bool NewPathFinder::Walkable(int key) const {
    const Tile* tile = FindValue(_gridDict, key);
    return tile && tile->grid->Walkable();
}

bool NewPathFinder::Reachable(int key) const {
    const Tile* tile = FindValue(_gridDict, key);
    return tile && tile->grid->Reachable();
}

std::vector<int> NewPathFinder::GetPath(int originKey, int targetKey, bool isNotForbid) {
    if (!_graphReady || !_gridDict.contains(originKey) || !_gridDict.contains(targetKey)) {
        ZLogger::Error("graphReady is {0} not ready, fromId is {1}, toId is {2}", _graphReady, originKey, targetKey);
        return {};
    }

    const Ref<BaseGrid> target = _gridDict[targetKey].grid;
    const GraphNode* node = Search(_gridDict[originKey], target, isNotForbid).get();
    if (node && !isNotForbid && target->IsForbidDir(Opposite(node->Dir())))
        node = Search(_gridDict[originKey], target, true).get();
    if (node && !target->Walkable())
        node = node->parent();

    std::vector<int> path;
    for (; node; node = node->parent())
        path.push_back(node->tile()->GetKey());
    std::ranges::reverse(path);
    return path;
}

void NewPathFinder::ClearData() {
    _queue.Clear();
    // Only the nodes that the last search reached hold data, and a search near its origin reaches few of a large
    // board's: those alone are reset, which also breaks their parent chains.
    for (const Ref<GraphNode>& node : _reached)
        node->Reset();
    _reached.clear();
}

Ref<GraphNode> NewPathFinder::Search(Tile& origin, const Ref<BaseGrid>& target, bool isNotForbid) {
    ClearData();
    _reached.push_back(origin.nodes[0]);
    origin.nodes[0]->SetData(origin.grid, nullptr, 0, 1, origin.grid->HValue(target), origin.grid->GetKey());
    _queue.Push(origin.nodes[0]);
    while (!_queue.Empty()) {
        Ref<GraphNode> node = _queue.Pop();
        if (node->tile() == target.get())
            return node;
        Expand(node, target, isNotForbid);
    }
    return nullptr;
}

void NewPathFinder::Expand(const Ref<GraphNode>& node, const Ref<BaseGrid>& target, bool isNotForbid) {
    // The tile found by its key answers what `Walkable` of the key would, unless a patch has replaced that.
    static const RedirectionWatch tileTestStandsIn = {CodePatch::CodeOf(&NewPathFinder::Walkable)};
    const bool asksFinder = tileTestStandsIn.IsAnyRedirected();
    for (int side = 1; side <= _edgeCount; ++side) {
        const int key = node->tile()->GetNeighborKey(side);
        Tile* next = FindValue(_gridDict, key);
        if (!next || (next->grid != target && !(asksFinder ? Walkable(key) : next->grid->Walkable())))
            continue;
        if (isNotForbid ? next->grid->IsForbidDir(Opposite(side)) : !next->grid->IsGridShow())
            continue;

        // A node that is bettered changes in place, and may then stand in the open list twice, as it does on peers.
        const float GValue = node->GValue() + 1, HValue = next->grid->HValue(target);
        if (const Ref<GraphNode>& stored = next->nodes[side];
            !stored->HasData() || GraphNode::Compare(stored->FValue(), stored->Dir(), GValue + HValue, side) > 0) {
            if (!stored->HasData())
                _reached.push_back(stored);
            stored->SetData(next->grid, node, side, GValue, HValue, key);
            _queue.Push(stored);
        }
    }
}

} // namespace Vesk
