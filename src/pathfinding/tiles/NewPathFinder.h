#pragma once

#include "pathfinding/tiles/BaseGrid.h"
#include "pathfinding/tiles/GraphNode.h"
#include "pathfinding/tiles/PriorityQueue.h"
#include "platform/script/LuaValue.h"

namespace Vesk {

/// Finds the way with the fewest moves over a board of tiles that a script describes.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") NewPathFinder : public Object {
public:
    using TileFactory = Ref<BaseGrid> (*)();

    NO_SCRIPT explicit NewPathFinder(TileFactory makeTile) : _makeTile(makeTile) {}

    PROPERTY bool GraphReady() const { return _graphReady; }

    /// Loads a list of {id, pos, walkable, isGridShow, forbidList = {side...}, nearList = {{dir, id}...}}. A faulty
    /// board is logged, and leaves none.
    PATCHABLE void SetGraph(const Ref<LuaTable>& graph);
    PATCHABLE void ClearGraph();
    /// Also opens every side of the tile.
    PATCHABLE void UpdateGraphNode(int id, bool walkable, bool isShowGrid);
    PATCHABLE void UpdateGraphForbidList(int id, int dir);

    PATCHABLE bool Walkable(int key) const;
    /// Throws for every tile of the board.
    PATCHABLE bool Reachable(int key) const;

    /// The ids from the origin to the target, or to the tile before a target that is not walkable; none when there is
    /// no way. The search keeps to shown tiles, unless `isNotForbid` is set or it would enter the target by a forbidden
    /// side: it then uses any walkable tile, and no forbidden side.
    PATCHABLE std::vector<int> GetPath(int originKey, int targetKey, bool isNotForbid);

private:
    struct Tile {
        Ref<BaseGrid> grid;
        /// By the side of the move that enters.
        std::vector<Ref<GraphNode>> nodes;
    };

    void AddTile(const LuaTable& description);
    BaseGrid* TileToUpdate(int id);
    void ClearData();
    Ref<GraphNode> Search(Tile& origin, const Ref<BaseGrid>& target, bool isNotForbid);
    void Expand(const Ref<GraphNode>& node, const Ref<BaseGrid>& target, bool isNotForbid);

    const TileFactory _makeTile;
    std::unordered_map<int, Tile> _gridDict;
    PriorityQueue<Ref<GraphNode>> _queue;
    /// The nodes that the last search gave data.
    std::vector<Ref<GraphNode>> _reached;
    /// The most neighbours that any tile of the board has. Sides with higher numbers are never followed.
    int _edgeCount = 0;
    bool _graphReady = false;
};

class SCRIPT_CLASS("Brenn.BrennEngine.Base") HexagonPathFinder {
public:
    PROPERTY static Ref<NewPathFinder> Instance();
};

class SCRIPT_CLASS("Brenn.BrennEngine.Base") SquarePathFinder {
public:
    PROPERTY static Ref<NewPathFinder> Instance();
};

} // namespace Vesk
