#pragma once

#include "platform/graphics/Camera.h"

#include <cmath>

namespace Vesk {

/// The depth by which cameras, and the canvases that they show, are ordered. Scripts may set a depth that is no number,
/// which would be neither below nor above any other and leave no order to sort by: it counts as 0, as the pipeline's
/// camera stack takes it.
inline float OrderDepth(float depth) {
    return std::isnan(depth) ? 0 : depth;
}

inline float OrderDepth(const Camera& camera) {
    return OrderDepth(camera.depth);
}

} // namespace Vesk
