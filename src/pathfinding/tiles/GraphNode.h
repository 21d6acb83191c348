#pragma once

#include "pathfinding/tiles/BaseGrid.h"

#include <limits>
#include <string>

namespace Vesk {

/// A tile as a search has entered it by one of its sides. Finders keep one for each side of each tile, and reuse it
/// from one search to the next.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") GraphNode : public Object {
public:
    /// Holds no data.
    GraphNode() { Reset(); }
    GraphNode(Ref<BaseGrid> grid, Ref<GraphNode> parent, int dir, float GValue, float HValue) {
        SetData(std::move(grid), std::move(parent), dir, GValue, HValue, 0);
    }

    /// Counts a turn where `dir` differs from the parent's side.
    PATCHABLE void SetData(Ref<BaseGrid> grid, Ref<GraphNode> parent, int dir, float GValue, float HValue, int key);
    PATCHABLE void Reset();

    PROPERTY bool HasData() const { return _hasData; }
    PROPERTY Ref<BaseGrid> Grid() const { return _grid; }
    PROPERTY Ref<GraphNode> Parent() const { return _parent; }
    /// The side by which the move left the parent's tile; 0 for the origin.
    PROPERTY int Dir() const { return _fromParentDir; }
    /// How often that side changes on the way here.
    PROPERTY int Turns() const { return _turns; }
    /// The cost so far, the estimate of the rest, and their sum.
    PROPERTY float GValue() const { return _GValue; }
    PROPERTY void setGValue(float value) { _GValue = value; }
    PROPERTY float HValue() const { return _HValue; }
    PROPERTY float FValue() const { return _GValue + _HValue; }

    /// By F, and where that is all but equal, the larger side first.
    SCRIPT_NAME("CompareTo") int CompareToNode(const Ref<GraphNode>& other) const { return CompareTo(*other); }
    NO_SCRIPT int CompareTo(const GraphNode& other) const {
        return Compare(FValue(), _fromParentDir, other.FValue(), other._fromParentDir);
    }
    NO_SCRIPT static int Compare(float f, int dir, float otherF, int otherDir);
    /// "(key,dir,F)".
    std::string ToString() const override;

    NO_SCRIPT const BaseGrid* tile() const { return _grid.get(); }
    NO_SCRIPT const GraphNode* parent() const { return _parent.get(); }

private:
    Ref<BaseGrid> _grid;
    Ref<GraphNode> _parent;
    int _fromParentDir = 0;
    float _GValue = 0;
    float _HValue = std::numeric_limits<float>::max();
    int _turns = 0;
    bool _hasData = false;
    int _key = 0;
};

} // namespace Vesk
