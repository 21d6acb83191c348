#include "platform/canvas/LayoutUtility.h"

#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutGroup.h"
#include "platform/canvas/Text.h"

namespace Vesk {
namespace {

template <class T>
Ref<T> Running(const RectTransform& rect) {
    const Ref<T> found = rect.sceneObject()->GetComponent<T>();
    return found && found->enabled() ? found : nullptr;
}

/// The layout element's own value on the axis, or -1 when it gives none.
float ElementSize(const RectTransform& rect, int axis, float LayoutElement::*width, float LayoutElement::*height) {
    const Ref<LayoutElement> element = Running<LayoutElement>(rect);
    return element ? element.get()->*(axis == 0 ? width : height) : -1;
}

} // namespace

float LayoutUtility::GetMinSize(const Ref<RectTransform>& rect, int axis) {
    if (!rect)
        return 0;
    if (const float own = ElementSize(*rect, axis, &LayoutElement::minWidth, &LayoutElement::minHeight); own >= 0)
        return own;
    const Ref<LayoutGroup> group = Running<LayoutGroup>(*rect);
    return group ? std::max(0.0f, group->GetMinSize(axis)) : 0;
}

float LayoutUtility::GetPreferredSize(const Ref<RectTransform>& rect, int axis) {
    if (!rect)
        return 0;
    float preferred = ElementSize(*rect, axis, &LayoutElement::preferredWidth, &LayoutElement::preferredHeight);
    if (preferred < 0) {
        preferred = 0;
        if (const Ref<LayoutGroup> group = Running<LayoutGroup>(*rect))
            preferred = std::max(preferred, group->GetPreferredSize(axis));
        if (const Ref<Text> text = Running<Text>(*rect))
            preferred = std::max(preferred, axis == 0 ? text->preferredWidth() : text->preferredHeight());
    }
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const Ref<RectTransform>& rect, int axis) {
    if (!rect)
        return 0;
    if (const float own = ElementSize(*rect, axis, &LayoutElement::flexibleWidth, &LayoutElement::flexibleHeight);
        own >= 0)
        return own;
    const Ref<LayoutGroup> group = Running<LayoutGroup>(*rect);
    return group ? std::max(0.0f, group->GetFlexibleSize(axis)) : 0;
}

} // namespace Vesk
