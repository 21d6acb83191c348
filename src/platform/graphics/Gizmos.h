#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/object/Delegate.h"

#include <vector>

namespace Vesk {

/// Debug shapes that objects describe of themselves. They are only recorded: a debug view takes them and draws them.
class SCRIPT_CLASS("Stage") Gizmos {
public:
    struct WireSphere {
        Vector3 center;
        float radius = 0;
        Color color;
    };

    /// Who draws gizmos of their own joins this while enabled.
    NO_SCRIPT static inline Multicast<void()> onDrawGizmos;

    /// Has every joined component draw its gizmos now; a debug view calls it once a frame.
    static void DrawGizmos() { onDrawGizmos(); }

    /// Of the shapes described from now on.
    static inline Color color = Color::white();

    static void DrawWireSphere(Vector3 center, float radius) { _spheres.push_back({center, radius, color}); }

    /// What was described since the last call.
    NO_SCRIPT static std::vector<WireSphere> TakeWireSpheres() { return std::exchange(_spheres, {}); }

private:
    static inline std::vector<WireSphere> _spheres;
};

} // namespace Vesk
