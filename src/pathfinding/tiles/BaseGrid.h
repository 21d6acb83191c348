#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Object.h"

#include <map>
#include <set>

namespace Vesk {

/// One tile of a board. Scripts number its sides, in opposite pairs: 1 and 2, 3 and 4, and so on.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BaseGrid : public Object {
public:
    /// No kind of tile has the first, and only the kinds have the second: otherwise they throw.
    virtual bool Reachable() const;
    /// The estimated cost of the way to another tile.
    virtual float HValue(const Ref<BaseGrid>& other) const;

    int GetKey() const { return _key; }
    Vector3 GetCenter() const { return _center; }
    bool Walkable() const { return _walkable; }
    bool IsGridShow() const { return _isGridShow; }
    int EdgeCount() const { return _edgeCount; }

    void UpdateWalkalbe(bool walkable) { _walkable = walkable; }
    void UpdateGridShow(bool isGridShow) { _isGridShow = isGridShow; }
    /// Also forgets the neighbours.
    PATCHABLE void UpdateData(int key, Vector3 center, bool walkable);
    /// Also opens every side.
    PATCHABLE void UpdateSpecData(bool isGridShow);

    PATCHABLE void UpdateNeighbor(int dir, int id);
    /// -1 for none.
    PATCHABLE int GetNeighborKey(int dir) const;

    /// The sides through which the tile may not be entered.
    void UpdateForbidDirList(int dir) { _forbidDirList.insert(dir); }
    void ClearForbidDir() { _forbidDirList.clear(); }
    bool IsForbidDir(int dir) const { return _forbidDirList.contains(dir); }

protected:
    int _edgeCount = 0;

private:
    int _key = 0;
    bool _walkable = false;
    bool _isGridShow = false;
    Vector3 _center;
    std::map<int, int> _neighbors;
    std::set<int> _forbidDirList;
};

class SCRIPT_CLASS("Brenn.BrennEngine.Base") HexagonGrid : public BaseGrid {
public:
    HexagonGrid() { _edgeCount = 6; }
    float HValue(const Ref<BaseGrid>& other) const override { return 0; }
};

class SCRIPT_CLASS("Brenn.BrennEngine.Base") SquareGrid : public BaseGrid {
public:
    SquareGrid() { _edgeCount = 4; }
    float HValue(const Ref<BaseGrid>& other) const override { return 0; }
};

/// Distances between the centres of tiles, on the ground plane.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") GridMapUtil {
public:
    PATCHABLE static float Distance(const Ref<BaseGrid>& tile1, const Ref<BaseGrid>& tile2);
    PATCHABLE static int ManhattanDis(const Ref<BaseGrid>& tile1, const Ref<BaseGrid>& tile2);
};

} // namespace Vesk
