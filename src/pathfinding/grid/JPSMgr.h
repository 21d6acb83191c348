#pragma once

#include "pathfinding/fixed/DetNumber.h"

namespace Vesk {

/// The scale of all path grids.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSMgr {
public:
    NO_SCRIPT static constexpr DetNumber DefaultScale{4};

    /// Cells to a world unit. Every conversion reads it anew.
    static inline DetNumber scale = DefaultScale;
    /// For scripts alone.
    static inline bool debug = false;
};

} // namespace Vesk
