/*
 * Measures the active children on one axis at a time and places them. `CalculateSizes` only
 * reports the group's sizes, while `LayOut` measures again before placing, first on x and then on
 * y. Both go through `MeasureChildren`, which overwrites `_sizes`, so entry i belongs to child i
 * on the axis measured last. Along the line the children share the room; across it each is fitted
 * on its own.
 */
#include "platform/canvas/HorizontalOrVerticalLayoutGroup.h"

namespace Vesk {
namespace {

float SizeOn(const RectTransform& rect, int axis) {
    return axis == 0 ? rect.rect().width : rect.rect().height;
}

} // namespace

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateSizes(int axis) {
    return MeasureChildren(ActiveChildren(), axis);
}

// A child that the group does not control reports its present size as both minimum and preferred,
// so a lack of room does not shrink its slot. Forced expansion raises a flexible size of 0 to 1
// and leaves a 3 as it is.
LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, size_t index, int axis) {
    const bool controls = axis == 0 ? childControlWidth : childControlHeight;
    const bool expands = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (controls)
        sizes = ChildLayoutSizes(index, axis);
    else
        sizes.min = sizes.preferred = SizeOn(child, axis);
    if (expands)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::MeasureChildren(const std::vector<RectTransform*>& children, int axis) {
    const float edges = static_cast<float>(PaddingOn(axis));
    LayoutSizes total{edges, edges, 0};
    _sizes.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes sizes = _sizes.emplace_back(ChildSizes(*children[i], i, axis));
        if (IsAcross(axis)) {
            total.min = std::max(total.min, sizes.min + edges);
            total.preferred = std::max(total.preferred, sizes.preferred + edges);
            total.flexible = std::max(total.flexible, sizes.flexible);
        } else {
            total.min += sizes.min + spacing;
            total.preferred += sizes.preferred + spacing;
            total.flexible += sizes.flexible;
        }
    }
    // The loop adds a spacing after each child, so one comes off again: three children of 50,
    // spacing 10 and edges of 20 give 20 + 3 * 60 - 10 = 190.
    if (!IsAcross(axis) && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

void HorizontalOrVerticalLayoutGroup::LayOut() {
    SetChildrenAlongAxis(0);
    SetChildrenAlongAxis(1);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = SizeOn(*rectTransform(), axis);
    const bool controls = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const std::vector<RectTransform*>& children = ActiveChildren();
    const LayoutSizes total = MeasureChildren(children, axis);

    if (IsAcross(axis)) {
        const float inner = size - static_cast<float>(PaddingOn(axis));
        for (size_t i = 0; i < children.size(); ++i) {
            const LayoutSizes& sizes = _sizes[i];
            // The outer maximum keeps the clamp's bounds in order. With 80 inside, a minimum of 20
            // and a preferred size of 50 give 50, or 80 if the child is flexible; a minimum of 100
            // gives 100.
            const float most = std::max(sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            const float required = std::clamp(inner, sizes.min, most);
            const float start = StartOffset(axis, required);
            if (controls)
                SetChildAlongAxis(*children[i], axis, start, required);
            else
                SetChildAlongAxis(*children[i], axis, start + (required - SizeOn(*children[i], axis)) * alignment);
        }
        return;
    }

    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float perFlexible = 0;
    // A group of 300 that prefers 190 has 110 over: two children of flexible size 1 get 55 each.
    // With no flexible child the whole line shifts by the alignment instead.
    if (const float surplus = size - total.preferred; surplus > 0) {
        if (total.flexible == 0)
            position = StartOffset(axis, total.preferred - static_cast<float>(PaddingOn(axis)));
        else
            perFlexible = surplus / total.flexible;
    }
    // Short of room, each child gets the same share of the way from its minimum to its preferred size.
    const float towardsPreferred =
        total.min != total.preferred ? Mathf::Clamp01((size - total.min) / (total.preferred - total.min)) : 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes& sizes = _sizes[i];
        const float childSize =
            Mathf::Lerp(sizes.min, sizes.preferred, towardsPreferred) + sizes.flexible * perFlexible;
        if (controls)
            SetChildAlongAxis(*children[i], axis, position, childSize);
        else
            SetChildAlongAxis(*children[i], axis, position + (childSize - SizeOn(*children[i], axis)) * alignment);
        // Moves on by the slot, which can be larger than a child that is only positioned.
        position += childSize + spacing;
    }
}

} // namespace Vesk
