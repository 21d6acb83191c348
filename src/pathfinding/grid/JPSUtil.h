#pragma once

#include "pathfinding/fixed/DetVector3.h"
#include "platform/math/Vector2.h"

namespace Vesk {

class JPSGrid;

/// Small functions on cells and distances.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSUtil {
public:
    /// How many cells a radius reaches, the centre cell included.
    PATCHABLE static int CalcRange(DetNumber radius);
    /// The sides of an agent's footprint, in cells.
    PATCHABLE static int CalcWidth(DetNumber radius);
    PATCHABLE static int CalcHeight(DetNumber radius);
    /// The cost limit of a search that is expected to cost `f`.
    PATCHABLE static DetNumber CalcFLimit(DetNumber f);

    /// On the ground plane, where the y of a Vector2 stands for z.
    static DetNumber Distance(DetVector3 pos1, DetVector3 pos2) { return DetVector3::Distance2(pos1, pos2); }
    PATCHABLE static float Distance(Vector3 pos1, Vector2 pos2);

    /// Whether both lie in one cell of the map's first grid, on it or beyond its edge. Without that grid it is always
    /// false: agents then neither part from one another nor end their paths on the exact destination.
    PATCHABLE static bool InSamePos(DetVector3 pos1, DetVector3 pos2);

    /// Gives the movement grid of layer 0, or null. The path service puts itself here.
    NO_SCRIPT static inline const JPSGrid* (*firstLayerGrid)() = nullptr;
};

} // namespace Vesk
