#pragma once

#include "platform/physics/Collider.h"

namespace Vesk {

/// Ray casts against the enabled colliders whose layers are in a mask. A ray without a direction, or with a NaN in it,
/// misses. Several hits come nearest first, and equally near ones in the order in which their colliders were enabled.
class SCRIPT_CLASS("Stage") Physics {
public:
    /// Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~4;

    /// The nearest hit. On a miss, `hit` is cleared.
    static bool Raycast(Ray ray, OUT RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(Ray ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers);
    /// Fills the buffer with the nearest hits that fit, and gives their number.
    NO_SCRIPT static int RaycastNonAlloc(Ray ray, std::span<RaycastHit> buffer, float maxDistance = Mathf::Infinity,
                                         int layerMask = DefaultRaycastLayers);

private:
    friend class Collider;

    static std::vector<Collider*>& Colliders();
    template <class F>
    static void ForEachHit(Ray ray, float maxDistance, int layerMask, F take);
};

} // namespace Vesk
