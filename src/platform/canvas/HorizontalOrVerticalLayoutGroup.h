#pragma once

#include "platform/canvas/LayoutGroup.h"

namespace Vesk {

/// Lines the children up in a row or a column, `spacing` apart. Along the line a controlled child gets between its
/// minimum and preferred size, and its share of the rest by its flexible size; across it, the group's inner size
/// within those limits.
class SCRIPT_CLASS("Stage.UI") HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    /// Whether children grow to fill the free room, as if each had a flexible size of at least 1.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    /// Whether the group sets the children's sizes, or only their positions.
    bool childControlWidth = true;
    bool childControlHeight = true;

    NO_SCRIPT LayoutSizes CalculateSizes(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool isVertical) : _isVertical(isVertical) {}

    void LayOut() override;

private:
    /// Of the child at that index of `ActiveChildren`.
    LayoutSizes ChildSizes(const RectTransform& child, size_t index, int axis);
    /// Fills `_sizes` with the children's sizes on an axis, and gives the group's own.
    LayoutSizes MeasureChildren(const std::vector<RectTransform*>& children, int axis);
    void SetChildrenAlongAxis(int axis);
    /// Whether the axis runs across the line rather than along it.
    bool IsAcross(int axis) const { return _isVertical != (axis == 1); }

    bool _isVertical;
    std::vector<LayoutSizes> _sizes;
};

} // namespace Vesk
