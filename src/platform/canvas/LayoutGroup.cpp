/*
 * Keeps a list of the enabled groups and lays them out through each one's own `LayOut`. The
 * protected helpers serve that method: `ActiveChildren` gathers the children, `ChildLayoutSizes`
 * asks one of them for its sizes, and `StartOffset` and `SetChildAlongAxis` turn sizes into
 * places. `ActiveChildren` has to run first, since the indexes refer to the list that it leaves in
 * the group.
 */
#include "platform/canvas/LayoutGroup.h"

#include "platform/object/Console.h"

namespace Vesk {
namespace {

std::vector<LayoutGroup*> enabledGroups;

int Depth(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* above = object.parentObject(); above; above = above->parentObject())
        ++depth;
    return depth;
}

float& On(Vector2& vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}

} // namespace

void LayoutGroup::LayOutAll() {
    // Outer groups size the inner ones, which then place their own children in that size. Groups at one depth do not
    // touch one another, so their order does not matter.
    std::ranges::sort(enabledGroups, {}, [](const LayoutGroup* group) { return Depth(group->owner()); });
    // An index stays usable should a layout enable another group and so make the list move its
    // storage.
    for (size_t i = 0; i < enabledGroups.size(); ++i)
        if (LayoutGroup* group = enabledGroups[i]; group->isActiveAndEnabled())
            Guarded([&] { group->LayOut(); });
}

const std::vector<RectTransform*>& LayoutGroup::ActiveChildren() {
    _children.clear();
    for (const Ref<SceneObject>& child : owner().children()) {
        // The class is final, so its identity is enough, and cheaper to test than a cast.
        Transform* transform = child->transform().get();
        if (child->activeInHierarchy() && typeid(*transform) == typeid(RectTransform))
            _children.push_back(static_cast<RectTransform*>(transform));
    }
    return _children;
}

LayoutSizes LayoutGroup::ChildLayoutSizes(size_t index, int axis) {
    // A slot belongs to an index, not to a child. When another child takes that index, `Refresh`
    // sees a different object and searches again.
    if (_sources.size() < _children.size())
        _sources.resize(_children.size());
    LayoutSources& sources = _sources[index];
    sources.Refresh(*_children[index]->sceneObject());
    return LayoutUtility::GetSizes(sources, axis);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(childAlignment);
    // Anchors count in rows of three: 5 gives 5 % 3 = 2, so 1 across, and 5 / 3 = 1, so 0.5 down.
    return static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const float available = axis == 0 ? rectTransform()->rect().width : rectTransform()->rect().height;
    // Negative when the children need more than there is, and they then stick out by their
    // alignment. With a width of 200, padding of 10 on both sides, 100 required and centred
    // children, the surplus is 80 and the start 10 + 40 = 50.
    const float surplus = available - (requiredSpace + static_cast<float>(PaddingOn(axis)));
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // Each setter places the child anew, so values that already hold are not set again.
    if (child.anchorMin() != Vector2(0, 1))
        child.setAnchorMin({0, 1});
    if (child.anchorMax() != Vector2(0, 1))
        child.setAnchorMax({0, 1});
    Vector2 sizeDelta = child.sizeDelta();
    if (size >= 0 && On(sizeDelta, axis) != size) {
        On(sizeDelta, axis) = size;
        child.setSizeDelta(sizeDelta);
    }
    const float extent = size >= 0 ? size : On(sizeDelta, axis);
    Vector2 at = child.anchoredPosition();
    // Positions run down from the top edge but the axis points up, hence the signs: position 10,
    // height 40 and pivot 0.5 give -10 - 20 = -30.
    On(at, axis) = axis == 0 ? position + extent * child.pivot().x : -position - extent * (1 - child.pivot().y);
    if (at != child.anchoredPosition())
        child.setAnchoredPosition(at);
}

void LayoutGroup::OnEnable() {
    enabledGroups.push_back(this);
}

void LayoutGroup::OnDisable() {
    std::erase(enabledGroups, this);
}

} // namespace Vesk
