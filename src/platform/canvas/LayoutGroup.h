#pragma once

#include "platform/canvas/CanvasElement.h"
#include "platform/canvas/LayoutUtility.h"
#include "platform/canvas/TextLayout.h"

namespace Vesk {

/// Space kept free inside a rectangle's edges.
struct SCRIPT_CLASS("Stage.UI") RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    PROPERTY int horizontal() const { return left + right; }
    PROPERTY int vertical() const { return top + bottom; }
};

/// Places and sizes the active children of its object, every frame before the canvases draw. Its own sizes, as a
/// layout above it sees them, come from those children. A disabled group leaves them where they are.
class SCRIPT_CLASS("Stage.UI") LayoutGroup : public CanvasElement {
public:
    RectOffset padding;
    /// Where children that do not fill the group sit in it.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// What the group needs of its parent on an axis (0 across, 1 up), from its children.
    NO_SCRIPT virtual LayoutSizes CalculateSizes(int axis) = 0;

    /// Lays out every enabled group, outer groups before those inside them, as each frame does before drawing.
    static void LayOutAll();

protected:
    LayoutGroup() = default;

    /// Places the children in the group's present rectangle.
    virtual void LayOut() = 0;

    /// The children that take part: active, with a rectangle. Valid until the next call.
    const std::vector<RectTransform*>& ActiveChildren();
    /// The sizes of the child at that index of `ActiveChildren` on an axis.
    LayoutSizes ChildLayoutSizes(size_t index, int axis);
    /// The share of the free space on an axis that lies before the children.
    float AlignmentOnAxis(int axis) const;
    /// Where children that need that much room, padding not counted, start on an axis.
    float StartOffset(int axis, float requiredSpace) const;
    int PaddingOn(int axis) const { return axis == 0 ? padding.horizontal() : padding.vertical(); }
    /// Sets a child's position on an axis, measured from the group's left or top edge, and its size unless that is
    /// negative. The child is anchored at the group's upper left corner.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size = -1);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<RectTransform*> _children;
    std::vector<LayoutSources> _sources;
};

} // namespace Vesk
