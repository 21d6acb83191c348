/*
 * Fills and clears the nodes that a search reuses, and ranks them for its open list.
 */
#include "pathfinding/tiles/GraphNode.h"

#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {

void GraphNode::SetData(Ref<BaseGrid> grid, Ref<GraphNode> parent, int dir, float GValue, float HValue, int key) {
    // Read before `parent` is moved from below. The origin's side is 0, so the first move already
    // counts: sides 1, 1, 3 give 1, 1, 2 turns.
    _turns = parent ? parent->_turns + (parent->_fromParentDir != dir) : 0;
    _grid = std::move(grid);
    _parent = std::move(parent);
    _fromParentDir = dir;
    _GValue = GValue;
    _HValue = HValue;
    _hasData = true;
    _key = key;
}

void GraphNode::Reset() {
    _grid = nullptr;
    _parent = nullptr;
    _fromParentDir = 0;
    _GValue = 0;
    _HValue = std::numeric_limits<float>::max();
    _turns = 0;
    _hasData = false;
    _key = 0;
}

int GraphNode::Compare(float f, int dir, float otherF, int otherDir) {
    // Negative ranks first: at equal F, side 4 against side 2 gives -1.
    if (std::abs(f - otherF) < 0.00001f)
        return (otherDir > dir) - (otherDir < dir);
    return f < otherF ? -1 : 1;
}

std::string GraphNode::ToString() const {
    return Format("({0},{1},{2})", _key, _fromParentDir, FValue());
}

} // namespace Vesk
