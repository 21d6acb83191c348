#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "platform/object/Object.h"

namespace Vesk {

/// A node of a search as scripts see it. It is made on request, so it outlives the search that it came from.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JumpPoint : public Object {
public:
    JumpPoint(int x, int y, int dir, Ref<JumpPoint> parent) : x(x), y(y), dir(dir), parent(std::move(parent)) {}

    int x;
    int y;
    /// The direction of the move from the parent; 0 for the start.
    int dir;
    Ref<JumpPoint> parent;
    /// The cost from the start, in cells.
    DetNumber F;
    /// That cost plus the Manhattan distance to the destination.
    DetNumber A;
};

} // namespace Vesk
