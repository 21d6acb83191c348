/*
 * Keeps the local pose as the source of truth and derives the world pose from it through the
 * parent chain, cached until something changes. Setters mark this transform and those below it
 * stale, and the next world reading runs RefreshWorld, which draws on the parent's world pose.
 * World setters convert into the parent's space and go through the local ones. The tree itself
 * lives in the scene objects, so calls about parents and siblings go through the owner.
 */
#include "platform/scene/Transform.h"

#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {
namespace {

/// Component by component. Nothing can undo a scale of 0, so that axis gives 0.
Vector3 Unscale(Vector3 value, Vector3 scale) {
    const auto divide = [](float a, float b) { return b == 0 ? 0 : a / b; };
    return {divide(value.x, scale.x), divide(value.y, scale.y), divide(value.z, scale.z)};
}

} // namespace

Transform::Transform() {
    SkipFrameCalls();
}

Vector3 Transform::localPosition() const {
    EnsureAlive();
    return _localPosition;
}

void Transform::setLocalPosition(Vector3 position) {
    InvalidateWorld();
    _localPosition = position;
}

Quaternion Transform::localRotation() const {
    EnsureAlive();
    return _localRotation;
}

void Transform::setLocalRotation(Quaternion rotation) {
    InvalidateWorld();
    _localRotation = rotation.normalized();
}

Vector3 Transform::localScale() const {
    EnsureAlive();
    return _localScale;
}

void Transform::setLocalScale(Vector3 scale) {
    InvalidateWorld();
    _localScale = scale;
}

void Transform::setPosition(Vector3 position) {
    const Transform* parent = ParentOrNull();
    setLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::setRotation(Quaternion rotation) {
    const Transform* parent = ParentOrNull();
    // World rotation is parent * local, so the parent's inverse has to stand on the left.
    setLocalRotation(parent ? Quaternion::Inverse(parent->rotation()) * rotation : rotation);
}

Vector3 Transform::lossyScale() const {
    if (!ParentOrNull())
        return _localScale;
    // Projecting each matrix column on its rotated axis keeps the sign that a length would lose:
    // an unrotated child of scale 1 under a root with x scale -1 gives -1 for x.
    const auto& axes = localToWorldMatrix().columns;
    return {Vector3::Dot(axes[0].xyz(), right()), Vector3::Dot(axes[1].xyz(), up()),
            Vector3::Dot(axes[2].xyz(), forward())};
}

void Transform::LookAt(Vector3 point, Vector3 worldUp) {
    if (point != position())
        setRotation(Quaternion::LookRotation(point - position(), worldUp));
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    if (const Transform* parent = ParentOrNull())
        point = parent->InverseTransformPoint(point);
    // The ancestors have undone their part by now, so this undoes its own translation, rotation
    // and scale, the reverse of TRS. With position (1, 0, 0), no rotation and scale 2, (5, 0, 0)
    // becomes (2, 0, 0).
    return Unscale(Quaternion::Inverse(_localRotation) * (point - _localPosition), _localScale);
}

Ref<Transform> Transform::parent() const {
    return ParentOrNull();
}

void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays) {
    const Ref<SceneObject> object = sceneObject();
    SceneObject* const oldParent = object->_parent;
    SceneObject* const newParent = parent.identity() ? &parent->owner() : nullptr;
    if (newParent == oldParent)
        return;

    // Both readings must come before Relink, since afterwards they would be worked out under the
    // new parent.
    const WorldPose before = worldPositionStays ? World() : WorldPose();
    const Vector3 scaleBefore = worldPositionStays ? lossyScale() : Vector3();
    object->Relink(newParent);
    InvalidateWorld();
    if (worldPositionStays) {
        const Vector3 position = before.matrix.columns[3].xyz();
        _localPosition = parent ? parent->InverseTransformPoint(position) : position;
        setRotation(before.rotation);
        // The scale comes last, as lossyScale depends on the new rotation. Read at local scale 1,
        // it shows what the new parent contributes: a former 6 under a parent of scale 2 reads 2
        // and gives 3. That reading fills the cache, so the result goes through the setter to mark
        // it stale again.
        _localScale = Vector3::one();
        setLocalScale(Unscale(scaleBefore, lossyScale()));
    }
    OnReparented(worldPositionStays);
    object->AnnounceMove(oldParent);
}

Ref<Transform> Transform::root() const {
    const SceneObject* object = &owner();
    while (object->_parent)
        object = object->_parent;
    return object->transform();
}

int Transform::childCount() const {
    return static_cast<int>(owner().children().size());
}

Ref<Transform> Transform::GetChild(int index) const {
    return At(owner().children(), index)->transform();
}

Ref<Transform> Transform::Find(std::string_view path) const {
    const Ref<SceneObject> found = owner().FindChild(path);
    return found ? found->transform() : nullptr;
}

bool Transform::IsChildOf(const Ref<Transform>& ancestor) const {
    for (const Transform* transform = this; transform; transform = transform->ParentOrNull())
        if (transform == ancestor.get())
            return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto* siblings = owner().Siblings();
    if (!siblings)
        return 0;
    const auto& items = siblings->items();
    return static_cast<int>(std::ranges::find(items, sceneObject()) - items.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto* list = owner().Siblings();
    if (!list)
        return;
    const int at = GetSiblingIndex();
    std::vector<Ref<SceneObject>>* siblings = &list->Edit();
    const auto from = siblings->begin() + at;
    const auto to = index >= 0 && index < std::ssize(*siblings) ? siblings->begin() + index : siblings->end() - 1;
    if (from == to)
        return;
    // Only the items between the two places shift, by one. In A, B, C, D, moving index 0 to 2
    // gives B, C, A, D, and moving 3 to 1 gives A, D, B, C.
    from < to ? std::rotate(from, from + 1, to + 1) : std::rotate(to, from, from + 1);
    if (SceneObject* parent = owner()._parent)
        parent->AnnounceChildrenChanged();
}

void Transform::OnFieldsLoaded() {
    InvalidateWorld();
}

void Transform::DestroyNow() {
    throw Error(Format("The transform of \"{0}\" cannot be destroyed without its object", name()));
}

void Transform::RefreshWorld() const {
    const Transform* parent = ParentOrNull();
    const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    _world.matrix = parent ? parent->localToWorldMatrix() * local : local;
    _world.rotation = parent ? parent->rotation() * _localRotation : _localRotation;
    ++_world.version;
    // Cleared last: the parent's readings above have refreshed the chain, so no fresh transform
    // ends up below a stale one.
    _isWorldStale = false;
}

void Transform::InvalidateWorld() {
    const SceneObject& object = owner();
    // A transform that is already stale has only stale ones below it, so the walk stops there, and
    // repeated changes between two readings do not walk the subtree again.
    if (!std::exchange(_isWorldStale, true))
        for (const Ref<SceneObject>& child : object._children.items())
            child->_transform->InvalidateWorld();
}

Transform* Transform::ParentOrNull() const {
    const SceneObject* parent = owner()._parent;
    return parent ? parent->_transform.get() : nullptr;
}

} // namespace Vesk
