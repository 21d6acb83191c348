#include "pathfinding/tiles/GraphNode.h"

#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {

GraphNode::GraphNode(const BaseGrid* grid, const GraphNode* parent, int dir, float GValue, float HValue, int key)
    : _grid(grid), _parent(parent), _dir(dir), _turns(parent ? parent->_turns + (parent->_dir != dir) : 0), _key(key),
      _GValue(GValue), _HValue(HValue) {}

int GraphNode::CompareTo(const GraphNode& other) const {
    if (std::abs(FValue() - other.FValue()) < 0.00001f)
        return (other._dir > _dir) - (other._dir < _dir);
    return FValue() < other.FValue() ? -1 : 1;
}

std::string GraphNode::ToString() const {
    return Format("({0},{1},{2})", _key, _dir, FValue());
}

} // namespace Vesk
