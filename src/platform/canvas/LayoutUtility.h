#pragma once

#include "platform/canvas/RectTransform.h"

namespace Vesk {

/// The sizes that a rectangle asks of a layout on an axis (0 across, 1 up). A layout element's size wins where it
/// gives one; else a layout group's or a text's counts, and a rectangle with none of them asks nothing.
class SCRIPT_CLASS("Stage.UI") LayoutUtility {
public:
    static float GetMinSize(const Ref<RectTransform>& rect, int axis);
    /// Never below the minimum.
    static float GetPreferredSize(const Ref<RectTransform>& rect, int axis);
    static float GetFlexibleSize(const Ref<RectTransform>& rect, int axis);

    static float GetMinWidth(const Ref<RectTransform>& rect) { return GetMinSize(rect, 0); }
    static float GetMinHeight(const Ref<RectTransform>& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredWidth(const Ref<RectTransform>& rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const Ref<RectTransform>& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleWidth(const Ref<RectTransform>& rect) { return GetFlexibleSize(rect, 0); }
    static float GetFlexibleHeight(const Ref<RectTransform>& rect) { return GetFlexibleSize(rect, 1); }
};

} // namespace Vesk
