/*
 * Derives a scale from the ratios of the screen to the reference resolution, or takes the constant
 * one.
 */
#include "platform/canvas/CanvasScaler.h"

#include <algorithm>

namespace Vesk {

float CanvasScaler::ScaleFor(Vector2 screenSize) const {
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // A 1920x720 screen against 1280x720 has ratios 1.5 and 1: Match at 0.5 gives about 1.22,
    // Expand 1 and Shrink 1.5.
    const float scale = mode == Mode::Match    ? std::pow(byWidth, 1 - match) * std::pow(byHeight, match)
                        : mode == Mode::Expand ? std::min(byWidth, byHeight)
                        : mode == Mode::Shrink ? std::max(byWidth, byHeight)
                                               : scaleFactor;
    // Catches a reference side of zero, whose ratio is infinite or not a number.
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

} // namespace Vesk
