#include "platform/canvas/HorizontalOrVerticalLayoutGroup.h"

#include "platform/canvas/LayoutUtility.h"

namespace Vesk {
namespace {

float SizeOn(const RectTransform& rect, int axis) {
    return axis == 0 ? rect.rect().width : rect.rect().height;
}

} // namespace

float HorizontalOrVerticalLayoutGroup::GetMinSize(int axis) {
    return Totals(axis).min;
}

float HorizontalOrVerticalLayoutGroup::GetPreferredSize(int axis) {
    return Totals(axis).preferred;
}

float HorizontalOrVerticalLayoutGroup::GetFlexibleSize(int axis) {
    return Totals(axis).flexible;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child,
                                                                                   int axis) const {
    const bool controls = axis == 0 ? childControlWidth : childControlHeight;
    const bool expands = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes sizes;
    if (controls) {
        sizes.min = LayoutUtility::GetMinSize(&child, axis);
        sizes.preferred = LayoutUtility::GetPreferredSize(&child, axis);
        sizes.flexible = LayoutUtility::GetFlexibleSize(&child, axis);
    } else {
        sizes.min = sizes.preferred = SizeOn(child, axis);
    }
    if (expands)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(int axis) {
    const float edges = static_cast<float>(PaddingOn(axis));
    Sizes total{edges, edges, 0};
    const std::vector<RectTransform*>& children = ActiveChildren();
    for (RectTransform* child : children) {
        const Sizes sizes = ChildSizes(*child, axis);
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
    // The totals walk the children too, so they are taken before the list that is laid out.
    const Sizes total = Totals(axis);
    const std::vector<RectTransform*>& children = ActiveChildren();

    if (IsAcross(axis)) {
        const float inner = size - static_cast<float>(PaddingOn(axis));
        for (RectTransform* child : children) {
            const Sizes sizes = ChildSizes(*child, axis);
            const float required =
                std::clamp(inner, sizes.min, std::max(sizes.min, sizes.flexible > 0 ? size : sizes.preferred));
            const float start = StartOffset(axis, required);
            if (controls)
                SetChildAlongAxis(*child, axis, start, required);
            else
                SetChildAlongAxis(*child, axis, start + (required - SizeOn(*child, axis)) * alignment);
        }
        return;
    }

    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float perFlexible = 0;
    if (const float surplus = size - total.preferred; surplus > 0) {
        if (total.flexible == 0)
            position = StartOffset(axis, total.preferred - static_cast<float>(PaddingOn(axis)));
        else
            perFlexible = surplus / total.flexible;
    }
    // Short of room, each child gets the same share of the way from its minimum to its preferred size.
    const float towardsPreferred =
        total.min != total.preferred ? Mathf::Clamp01((size - total.min) / (total.preferred - total.min)) : 0;
    for (RectTransform* child : children) {
        const Sizes sizes = ChildSizes(*child, axis);
        const float childSize =
            Mathf::Lerp(sizes.min, sizes.preferred, towardsPreferred) + sizes.flexible * perFlexible;
        if (controls)
            SetChildAlongAxis(*child, axis, position, childSize);
        else
            SetChildAlongAxis(*child, axis, position + (childSize - SizeOn(*child, axis)) * alignment);
        position += childSize + spacing;
    }
}

} // namespace Vesk
