/*
 * Copies an object tree or an asset in two passes. The first makes the copies and maps each
 * original to its copy; the second copies stored fields and turns a reference to a mapped original
 * into one to its copy. The passes stay apart because a field may refer to something further on in
 * the tree. A tree is built dormant, so no life-cycle call runs until its finished root enters the
 * parent or the active scene as the last step. If the original is a component, its whole object is
 * copied and the component's counterpart is returned.
 */
#include "platform/object/Format.h"
#include "platform/scene/SceneManager.h"

#include <unordered_map>

namespace Vesk {
namespace {

/// Copies the stored fields of a tree or an asset, and points what referred to an original at its copy.
class Copier {
public:
    /// Gives a dormant tree whose components still have their defaults.
    Ref<SceneObject> CopyStructure(const SceneObject& original) {
        Ref<SceneObject> copy = New<SceneObject>(original.name());
        copy->tag = original.tag;
        copy->setLayer(original.layer());
        copy->SetActive(original.activeSelf());
        // Goes into the map only, not into `_pairs`: name, tag, layer and active flag are set by
        // hand here, so the field pass skips scene objects.
        _copies[&original] = copy;
        // The pair takes what `Attach` returns, not what `CreateLike` made. For a plain Transform,
        // `Attach` drops the new one and gives back the transform that the copy already has.
        for (const Ref<Component>& component : original.components())
            Pair(*component, copy->Attach(As<Component>(CreateLike(*component))));
        for (const Ref<SceneObject>& child : original.children())
            CopyStructure(*child)->Enter(*copy);
        return copy;
    }

    void Pair(EngineObject& original, const Ref<EngineObject>& copy) {
        _copies[&original] = copy;
        // The raw pointer to the copy stays valid because `_copies` holds a reference to it.
        _pairs.emplace_back(&original, copy.get());
    }

    void CopyAllFields() {
        // Records met on the way are added to `_copies` but not to `_pairs`, so this loop never
        // changes the list it walks.
        for (const auto& [original, copy] : _pairs)
            CopyFields(original->GetType(), static_cast<Object*>(copy), static_cast<Object*>(original));
        // A second loop, so that a component reacting to its loaded fields finds those of the
        // other copies filled in as well.
        for (const auto& [original, copy] : _pairs)
            copy->OnFieldsLoaded();
    }

    Ref<Object> CopyOf(const Object& original) const { return _copies.at(&original); }

    static Ref<Object> CreateLike(const Object& original) {
        const Type& type = original.GetType();
        // Except for types with `items`, the type must be the one registered for the exact C++
        // class; otherwise `create` would make an object of a different class.
        if (!type.create || (!type.items && Type::Find(typeid(original)) != &type))
            throw Error(Format("{0} cannot be copied: it needs a SCRIPT_CLASS mark and a public default constructor",
                               ReadableName(typeid(original))));
        return type.create();
    }

private:
    // Base fields come first. A field that is not stored is passed over and keeps what the copy's
    // constructor gave it.
    void CopyFields(const Type& type, void* to, void* from) {
        if (type.base)
            CopyFields(*type.base, to, from);
        for (const Field& field : type.fields)
            if (field.isStored)
                CopyValue(*field.type, field.address(to), field.address(from));
    }

    void CopyValue(const Type& type, void* to, void* from) {
        switch (type.kind) {
        case TypeKind::Delegate:
        case TypeKind::Multicast:
        case TypeKind::Any:
            return;
        case TypeKind::Reference:
            return CopyReference(*static_cast<RefBase*>(to), *static_cast<RefBase*>(from));
        case TypeKind::Optional:
        case TypeKind::Sequence:
            return CopySequence(type, to, from);
        case TypeKind::Map:
            return CopyMap(type, to, from);
        case TypeKind::Value:
            // The assignment brings over references that still lead to the originals; the field
            // pass after it redirects those whose targets are copied.
            type.assign(to, from);
            // A value without a destructor holds no reference.
            return type.destroy ? CopyFields(type, to, from) : void();
        default:
            return type.assign(to, from);
        }
    }

    void CopySequence(const Type& type, void* to, void* from) {
        const size_t size = type.sequence.size(from);
        // Drops surplus elements too: if the constructor made three and the original has two, two
        // remain. A sequence without `resize` must already have the original's length.
        if (type.sequence.resize)
            type.sequence.resize(to, size);
        for (size_t i = 0; i < size; ++i)
            CopyValue(*type.element, type.sequence.at(to, i), type.sequence.at(from, i));
    }

    void CopyMap(const Type& type, void* to, void* from) {
        // Empties the target first, so that entries made by the constructor do not survive.
        type.assign(to, Temporary(type).address());
        type.map.forEach(from, [&](const void* key, const void* value) {
            // A key may itself be or hold a reference to a copied object, so it is translated in a
            // temporary before the lookup.
            Temporary newKey(*type.key);
            CopyValue(*type.key, newKey.address(), const_cast<void*>(key));
            CopyValue(*type.element, type.map.findOrAdd(to, newKey.address()), const_cast<void*>(value));
        });
    }

    /// Any other plain object is state of the running original, and the copy keeps its own.
    void CopyReference(RefBase& to, const RefBase& from) {
        // A reference into the copied tree leads to the copy, and a record is copied on first
        // sight. Null, types and engine objects outside the tree are taken over as they are, so
        // the copy shares those assets.
        Object* original = from.identity();
        if (const Ref<Object>* copy = FindValue(_copies, original))
            to = *copy;
        else if (dynamic_cast<Record*>(original))
            to = CopyRecord(*original);
        else if (!original || dynamic_cast<EngineObject*>(original) || dynamic_cast<Type*>(original))
            to = from;
    }

    Ref<Object> CopyRecord(Object& original) {
        const Type& type = original.GetType();
        // Entered in the map before its contents are copied. Records that refer to each other in a
        // circle therefore end the recursion, and two references to one record still share one
        // copy.
        Ref<Object> copy = _copies[&original] = CreateLike(original);
        if (type.items)
            CopySequence(*type.element, type.items(*copy), type.items(original));
        else
            CopyFields(type, copy.get(), &original);
        return copy;
    }

    std::unordered_map<const Object*, Ref<Object>> _copies;
    std::vector<std::pair<EngineObject*, EngineObject*>> _pairs;
};

Ref<EngineObject> CopyAsset(EngineObject& original) {
    Copier copier;
    Ref<EngineObject> copy = As<EngineObject>(Copier::CreateLike(original));
    copy->setName(original.name() + "(Clone)");
    // Paired before the field pass, so a field in which the asset refers to itself leads to the
    // copy.
    copier.Pair(original, copy);
    copier.CopyAllFields();
    return copy;
}

void TakeWorldPose(Transform& copy, const Transform& original, const Transform& parent) {
    const Vector3 scale = original.lossyScale();
    const Vector3 inherited = parent.lossyScale();
    copy.setLocalPosition(parent.InverseTransformPoint(original.position()));
    copy.setLocalRotation(Quaternion::Inverse(parent.rotation()) * original.rotation());
    // Divides the parent's scale out: a world scale of 2 below a parent of 4 gives a local 0.5. If
    // the parent is flat on an axis, the division is impossible and the local scale stays as
    // copied.
    if (inherited.x * inherited.y * inherited.z != 0)
        copy.setLocalScale({scale.x / inherited.x, scale.y / inherited.y, scale.z / inherited.z});
}

} // namespace

Ref<EngineObject> EngineObject::Instantiate(const Ref<EngineObject>& original) {
    return Instantiate(original, nullptr);
}

Ref<EngineObject> EngineObject::Instantiate(const Ref<EngineObject>& original, const Ref<Transform>& parent,
                                            bool worldPositionStays) {
    if (!original)
        throw ArgumentError("The object to instantiate is none or has been destroyed");
    const Ref<SceneObject> parentObject = parent.identity() ? parent->sceneObject() : nullptr;
    const Ref<Component> component = As<Component>(original);
    const Ref<SceneObject> source = component ? component->sceneObject() : As<SceneObject>(original);
    if (!source)
        return CopyAsset(*original);

    Copier copier;
    const Ref<SceneObject> root = copier.CopyStructure(*source);
    root->setName(source->name() + "(Clone)");
    copier.CopyAllFields();
    Ref<EngineObject> result = As<EngineObject>(copier.CopyOf(*original));

    // Comes after the field pass, which fills the transform, and before `Enter`, so that `Awake`
    // already sees the final pose.
    if (parent && worldPositionStays)
        TakeWorldPose(*root->transform(), *source->transform(), *parent);
    // Below a dormant or inactive parent the copy stays inactive, and its components are not woken
    // yet.
    if (parent)
        root->Enter(*parentObject);
    else
        root->Enter(*SceneManager::GetActiveScene());
    return result;
}

} // namespace Vesk
