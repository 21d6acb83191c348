#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// An object's pose and its place in the tree. The world pose is worked out when it is asked for.
class SCRIPT_CLASS("Stage") Transform : public Component {
public:
    Transform();

    PROPERTY Vector3 localPosition() const;
    PROPERTY virtual void setLocalPosition(Vector3 position);
    PROPERTY Quaternion localRotation() const;
    PROPERTY void setLocalRotation(Quaternion rotation);
    PROPERTY Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    PROPERTY void setLocalEulerAngles(Vector3 angles) { setLocalRotation(Quaternion::Euler(angles)); }
    PROPERTY Vector3 localScale() const;
    PROPERTY void setLocalScale(Vector3 scale);

    PROPERTY Vector3 position() const { return localToWorldMatrix().columns[3].xyz(); }
    PROPERTY void setPosition(Vector3 position);
    PROPERTY Quaternion rotation() const { return World().rotation; }
    PROPERTY void setRotation(Quaternion rotation);
    PROPERTY Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    PROPERTY void setEulerAngles(Vector3 angles) { setRotation(Quaternion::Euler(angles)); }
    /// The world scale along the object's own axes, which leaves out any shear.
    PROPERTY Vector3 lossyScale() const;

    PROPERTY Vector3 right() const { return rotation() * Vector3::right(); }
    PROPERTY Vector3 up() const { return rotation() * Vector3::up(); }
    PROPERTY Vector3 forward() const { return rotation() * Vector3::forward(); }
    PROPERTY void setForward(Vector3 direction) { setRotation(Quaternion::LookRotation(direction)); }
    /// Looking at its own position changes nothing.
    void LookAt(Vector3 point, Vector3 worldUp = Vector3::up());

    PROPERTY const Matrix4x4& localToWorldMatrix() const { return World().matrix; }
    PROPERTY Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const { return Quaternion::Inverse(rotation()) * direction; }

    /// Differs from its last reading whenever the world pose may have changed since. Caches compare it.
    NO_SCRIPT uint32_t worldVersion() const { return World().version; }

    PROPERTY Ref<Transform> parent() const;
    PROPERTY void setParent(const Ref<Transform>& parent) { SetParent(parent); }
    /// Makes this the last child of `parent`, or a root for none, and keeps either its world or its local pose. Throws
    /// when the parent lies below this, when either is being destroyed, or between a template and a scene.
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
    PROPERTY Ref<Transform> root() const;

    PROPERTY int childCount() const;
    Ref<Transform> GetChild(int index) const;
    /// By a path of names such as "Body/Hand", inactive objects included. The empty path gives this.
    Ref<Transform> Find(std::string_view path) const;
    /// True for this transform itself too.
    bool IsChildOf(const Ref<Transform>& ancestor) const;

    int GetSiblingIndex() const;
    /// An index out of range means the last place.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }

    NO_SCRIPT void OnFieldsLoaded() override;

protected:
    /// Tells a derived kind of transform that it has a new parent, also while its object is inactive.
    virtual void OnReparented(bool worldPositionStays) {}

private:
    friend class SceneObject;

    struct WorldPose {
        Matrix4x4 matrix;
        Quaternion rotation;
        uint32_t version = 0;
    };

    void DestroyNow() override;

    const WorldPose& World() const {
        if (_isWorldStale || IsDestroyed())
            RefreshWorld();
        return _world;
    }
    void RefreshWorld() const;
    void InvalidateWorld();
    Transform* ParentOrNull() const;

    STORED Vector3 _localPosition;
    STORED Quaternion _localRotation;
    STORED Vector3 _localScale = Vector3::one();

    mutable WorldPose _world;
    /// When this is stale, so is everything below it.
    mutable bool _isWorldStale = true;
};

} // namespace Vesk
