/*
 * Works out what a rectangle asks for in two steps: `Refresh` finds the components that carry
 * sizes, and `GetSizes` merges their values for one axis. Callers that keep a `LayoutSources` skip
 * the search while it still holds; those that pass a rectangle search on each call. A group can
 * answer by asking for its children's sizes in the same way, so one request may run down through
 * nested groups.
 */
#include "platform/canvas/LayoutUtility.h"

#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutGroup.h"
#include "platform/canvas/Text.h"

namespace Vesk {

void LayoutSources::Refresh(const SceneObject& of) {
    // A reference that was never set passes. One that still holds a pointer but tests false
    // belongs to a destroyed component and forces a new search.
    const auto isAlive = [](const Ref<Component>& held) { return !held.get() || held; };
    // The count shows that a component was added or removed; the liveness tests catch a found one
    // that was replaced while the count stayed equal.
    if (object == &of && componentCount == of.components().size() && isAlive(element) && isAlive(group) &&
        isAlive(text))
        return;
    object = &of;
    componentCount = of.components().size();
    element = group = text = nullptr;
    for (const Ref<Component>& component : of.components()) {
        // The first component of each kind is kept, and later ones of that kind are ignored.
        if (!element && dynamic_cast<LayoutElement*>(component.get()))
            element = component;
        else if (!group && dynamic_cast<LayoutGroup*>(component.get()))
            group = component;
        else if (!text && dynamic_cast<Text*>(component.get()))
            text = component;
    }
}

LayoutSizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
    LayoutSources sources;
    sources.Refresh(*rect.sceneObject());
    return GetSizes(sources, axis);
}

LayoutSizes LayoutUtility::GetSizes(const LayoutSources& sources, int axis) {
    // Tested on each request and not in `Refresh`, so that switching a component on or off takes
    // effect without a new search.
    const auto running = [](const Ref<Component>& component) { return component && component->enabled(); };
    const auto* element = running(sources.element) ? static_cast<const LayoutElement*>(sources.element.get()) : nullptr;
    auto* group = running(sources.group) ? static_cast<LayoutGroup*>(sources.group.get()) : nullptr;
    const auto* text = running(sources.text) ? static_cast<const Text*>(sources.text.get()) : nullptr;
    // The element's own value, or -1 where it gives none.
    const auto own = [&](float LayoutElement::*width, float LayoutElement::*height) {
        return element ? element->*(axis == 0 ? width : height) : -1.0f;
    };

    LayoutSizes sizes;
    if (group) {
        const LayoutSizes fromGroup = group->CalculateSizes(axis);
        // A group that answers with a negative size counts as asking nothing.
        sizes = {std::max(0.0f, fromGroup.min), std::max(0.0f, fromGroup.preferred),
                 std::max(0.0f, fromGroup.flexible)};
    }
    // A text only raises the preferred size; it sets no minimum, so a layout may make it smaller.
    if (text)
        sizes.preferred = std::max(sizes.preferred, axis == 0 ? text->preferredWidth() : text->preferredHeight());
    // Zero is a value too and replaces what the group gave; only a negative one leaves that in
    // force.
    if (const float min = own(&LayoutElement::minWidth, &LayoutElement::minHeight); min >= 0)
        sizes.min = min;
    if (const float preferred = own(&LayoutElement::preferredWidth, &LayoutElement::preferredHeight); preferred >= 0)
        sizes.preferred = preferred;
    if (const float flexible = own(&LayoutElement::flexibleWidth, &LayoutElement::flexibleHeight); flexible >= 0)
        sizes.flexible = flexible;
    // Comes last because the element may have set either one: a minimum of 80 with a preferred 50
    // ends as 80 for both.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

float LayoutUtility::GetMinSize(const Ref<RectTransform>& rect, int axis) {
    return rect ? GetSizes(*rect, axis).min : 0;
}

float LayoutUtility::GetPreferredSize(const Ref<RectTransform>& rect, int axis) {
    return rect ? GetSizes(*rect, axis).preferred : 0;
}

float LayoutUtility::GetFlexibleSize(const Ref<RectTransform>& rect, int axis) {
    return rect ? GetSizes(*rect, axis).flexible : 0;
}

} // namespace Vesk
