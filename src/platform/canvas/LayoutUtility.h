#pragma once

#include "platform/canvas/RectTransform.h"

namespace Vesk {

/// What a rectangle asks of a layout on one axis.
struct SCRIPT_CLASS("Stage.UI") LayoutSizes {
    float min = 0;
    /// Never below the minimum.
    float preferred = 0;
    float flexible = 0;
};

/// The components on a rectangle that give it sizes. Finding them costs more than the rest of asking, so a layout
/// keeps them for each child while the child's components stay the same.
struct LayoutSources {
    const SceneObject* object = nullptr;
    size_t componentCount = 0;
    Ref<Component> element;
    Ref<Component> group;
    Ref<Component> text;

    /// Finds them again unless they are still those of the object.
    void Refresh(const SceneObject& of);
};

/// The sizes that a rectangle asks of a layout on an axis (0 across, 1 up). A layout element's size wins where it
/// gives one; else a layout group's or a text's counts, and a rectangle with none of them asks nothing.
class SCRIPT_CLASS("Stage.UI") LayoutUtility {
public:
    /// All three at once, which a layout that asks for each of its children wants.
    NO_SCRIPT static LayoutSizes GetSizes(const RectTransform& rect, int axis);
    NO_SCRIPT static LayoutSizes GetSizes(const LayoutSources& sources, int axis);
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
