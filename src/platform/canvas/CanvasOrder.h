#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"

namespace Vesk {

/// The one order in which graphics are drawn and, backwards, hit.
class CanvasOrder {
public:
    enum class Role : uint8_t {
        Draw,
        OpenMask,       ///< Draws the graphic, and confines what follows to its shape.
        OpenHiddenMask, ///< The same, without showing the graphic.
        CloseMask,
    };

    struct Entry {
        Graphic* graphic;
        /// From the groups above it.
        float alpha;
        /// How many masks confine it.
        int maskDepth;
        Role role;
    };

    /// What a root canvas, or one that overrides sorting, draws.
    struct Sheet {
        Canvas* canvas = nullptr;
        std::vector<Entry> entries;
    };

    /// Back to front: by camera with overlays last, then by sorting layer and order. The result holds nothing, and is
    /// good until the next call or the next change to the scene.
    static std::span<const Sheet* const> Collect();

    /// Front to back.
    static std::vector<Ref<Graphic>> RaycastTargets();
};

} // namespace Vesk
