#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// Decides how many pixels a unit of the root canvas on its object covers.
class SCRIPT_CLASS("Stage.UI") CanvasScaler final : public Component {
public:
    enum class SCRIPT_CLASS() Mode {
        Constant, ///< By `scaleFactor`.
        Match,    ///< Between the reference's width and height, by `matchWidthOrHeight`.
        Expand,   ///< The canvas is never smaller than the reference.
        Shrink,   ///< The canvas is never larger than the reference.
    };

    CanvasScaler() { SkipFrameCalls(); }

    Mode mode = Mode::Match;
    float scaleFactor = 1;
    Vector2 referenceResolution{1280, 720};
    /// 0 keeps the reference's width, and 1 its height.
    float matchWidthOrHeight = 0;

    /// 1 where the fields give no usable scale.
    float ScaleFor(Vector2 screenSize) const;
};

} // namespace Vesk
