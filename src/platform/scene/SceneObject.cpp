/*
 * Maintains the tree of scene objects and drives the life cycle of their components. Linking
 * changes only the structure; a refresh then recomputes the active flags and has the components of
 * changed objects reconcile. Since callbacks may alter the tree, the components to reach are
 * gathered in a round before the first is called. Destruction marks an object as dying, retires
 * components from the top down, unlinks the object from its siblings and finally buries the whole
 * tree.
 */
#include "platform/scene/SceneObject.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneManager.h"

namespace Vesk {
/// The components that one round of callbacks is going to reach, fixed before the first callback can change the tree.
/// Rounds nest, so they share one stack that is allocated once.
class SceneObject::Round {
public:
    // Remembers where this round starts on the shared stack, and the destructor cuts back to that
    // point. If the outer round fills slots 0 to 4, a nested one starts at 5 and leaves 5 behind.
    // Rounds must therefore end in reverse order, as local variables do.
    Round() : _begin(Stack().size()) {}
    ~Round() { Stack().resize(_begin); }

    void Add(const SceneObject& object) {
        Stack().insert(Stack().end(), object.components().begin(), object.components().end());
    }

    void AddActiveTree(const SceneObject& object) {
        Add(object);
        for (const Ref<SceneObject>& child : object.children())
            if (child->activeInHierarchy())
                AddActiveTree(*child);
    }

    template <class F>
    void Run(F call) {
        // The end is fixed before the first call, and the stack is indexed afresh each time,
        // because a nested round may reallocate it and would leave iterators dangling.
        for (size_t i = _begin, end = Stack().size(); i < end; ++i)
            call(*Stack()[i].get());
    }

private:
    static std::vector<Ref<Component>>& Stack() {
        static std::vector<Ref<Component>> stack;
        return stack;
    }

    size_t _begin;
};

namespace {

/// Walks of the tree recurse, and scripts build the tree.
constexpr int DeepestTree = 256;

// A root has depth 1 and a leaf has height 1, so depth of the parent plus height of the child is
// the depth of the deepest node after linking.
int DepthOf(const SceneObject& object) {
    return 1 + (object.parentObject() ? DepthOf(*object.parentObject()) : 0);
}

int HeightOf(const SceneObject& object) {
    int below = 0;
    for (const Ref<SceneObject>& child : object.children())
        below = std::max(below, HeightOf(*child));
    return 1 + below;
}

/// Several siblings may have one name, so every one of them is tried.
SceneObject* FindAmong(const std::vector<Ref<SceneObject>>& objects, std::string_view path, bool onlyActive) {
    // Splits off the first step: "a/b/c" gives "a" and "b/c". Without a slash the name is the
    // whole path, and `min` keeps the start of the rest within the string, where `substr` would
    // otherwise throw.
    const std::string_view name = path.substr(0, path.find('/'));
    const std::string_view rest = path.substr(std::min(name.size() + 1, path.size()));
    for (const Ref<SceneObject>& object : objects)
        if (object->name() == name && (!onlyActive || object->activeInHierarchy()))
            if (SceneObject* found = rest.empty() ? object.get() : FindAmong(object->children(), rest, onlyActive))
                return found;
    return nullptr;
}

/// Gives the first thing that `find` finds in a list of siblings, or in any list below its active objects.
template <class F>
SceneObject* FindAtAnyDepth(const std::vector<Ref<SceneObject>>& objects, F find) {
    // The whole list is tried before anything below it, so a match among the siblings wins over a
    // deeper one under the first of them.
    SceneObject* found = find(objects);
    for (size_t i = 0; !found && i < objects.size(); ++i)
        if (objects[i]->activeInHierarchy())
            found = FindAtAnyDepth(objects[i]->children(), find);
    return found;
}

const Method* FindReceiver(const Type& componentType, std::string_view name, const Any& argument) {
    const Method* withoutArgument = nullptr;
    // Goes from the class to its bases. With an argument, a method that takes one wins even if a
    // more derived class has one without parameters. Without an argument, only methods without
    // parameters count, and the most derived is chosen.
    for (const Type* type = &componentType; type; type = type->base) {
        for (const Method& method : type->methods) {
            if (method.name != name || method.role != Method::Role::Instance)
                continue;
            if (method.parameters.size() == 1 && !argument.IsNone())
                return &method;
            if (method.parameters.empty() && !withoutArgument)
                withoutArgument = &method;
        }
    }
    return withoutArgument;
}

} // namespace

Ref<SceneObject> SceneObject::Create(std::string name) {
    Ref<SceneObject> object = New<SceneObject>(std::move(name));
    object->Enter(*SceneManager::GetActiveScene());
    return object;
}

// `_transform` is declared before `_components`, so it exists when the list is built from it. This
// makes the transform the first component, which `ReplaceTransform` relies on.
SceneObject::SceneObject(std::string name) : _transform(New<Transform>()), _components{_transform} {
    setName(std::move(name));
    _transform->_owner = this;
}

SceneObject::~SceneObject() {
    // Only a dormant tree can be dropped without having been destroyed; its parts may still be held.
    for (const Ref<SceneObject>& child : _children.items())
        child->BuryTree();
    // For a destroyed object both loops find nothing, since `BuryTree` has emptied the lists.
    // Otherwise the owner must be cleared, because a component that is still held would point to
    // freed memory.
    for (const Ref<Component>& component : _components) {
        component->_owner = nullptr;
        component->Bury();
    }
}

Ref<SceneObject> SceneObject::Find(std::string_view path) {
    const std::vector<Ref<SceneObject>> roots = SceneManager::AllRoots();
    // "/a/b" needs a root named a, while "a/b" also matches an a further down.
    if (path.starts_with('/'))
        return FindAmong(roots, path.substr(1), true);
    return FindAtAnyDepth(roots, [&](const auto& objects) { return FindAmong(objects, path, true); });
}

void SceneObject::DontDestroyOnLoad(const Ref<SceneObject>& root) {
    if (root->_parent)
        Console::LogWarning(Format("\"{0}\" is no root, so it stays in the scene of its parent", root->name()));
    else
        SceneManager::MoveToScene(root, SceneManager::PersistentScene());
}

Ref<Scene> SceneObject::scene() const {
    return _scene;
}

void SceneObject::setLayer(int layer) {
    EnsureAlive();
    if (layer < 0 || layer > 31)
        throw RangeError(layer, 32);
    _layer = layer;
}

void SceneObject::SetActive(bool active) {
    EnsureAlive();
    // On a dormant object this only stores the flag, which takes effect once the tree enters a
    // scene.
    _activeSelf = active;
    RefreshActivity();
}

Ref<Component> SceneObject::AddComponent(const TypeRef& type) {
    if (!type->create || !type->IsA(TypeOf<Component>()))
        throw ArgumentError(Format("{0} is not a component that can be added", type));
    return Attach(As<Component>(type->create()));
}

Ref<Component> SceneObject::Attach(const Ref<Component>& component) {
    EnsureAlive();
    // A component added now could miss the round that retires the others.
    if (_isDying)
        throw Error(Format("A component cannot be added to \"{0}\" while it is being destroyed", name()));
    if (const Ref<Transform> transform = As<Transform>(component))
        return ReplaceTransform(transform);
    // The owner and the list entry must be in place first, because `Reconcile` may run `Awake`,
    // which can already look for its siblings.
    component->_owner = this;
    _components.push_back(component);
    component->Reconcile();
    return component;
}

Ref<Component> SceneObject::ReplaceTransform(const Ref<Transform>& replacement) {
    // A transform of the same or a more derived kind stays, and the new one is dropped. Adding a
    // plain Transform thus never replaces anything.
    if (_transform->GetType().IsA(replacement->GetType()))
        return _transform;
    _transform->InvalidateWorld();
    const Ref<Transform> old = std::exchange(_transform, replacement);
    // Takes over the first slot. Children hang on the scene object and not on its transform, so
    // they need no relinking.
    _components.front() = replacement;
    replacement->_owner = this;
    replacement->_localRotation = old->_localRotation;
    replacement->_localScale = old->_localScale;
    // Read after `InvalidateWorld`, so the replacement goes on from the old transform's version
    // instead of starting with its own.
    replacement->_world.version = old->_world.version;
    replacement->setLocalPosition(old->_localPosition);
    old->_owner = nullptr;
    old->Bury();
    replacement->Reconcile();
    return replacement;
}

void SceneObject::Detach(Component& component) {
    component._owner = nullptr;
    RemoveFirst(_components, Ref(&component));
}

Ref<Component> SceneObject::GetComponent(const TypeRef& type) const {
    return SearchByType(Reach::Self, false, *type);
}

Ref<Component> SceneObject::GetComponent(std::string_view typeName) const {
    // A `Matcher` is a plain function pointer, so the lambda can capture nothing and receives the
    // name through `context`.
    const Matcher hasName = [](Component& component, void* context) {
        const auto name = *static_cast<std::string_view*>(context);
        for (const Type* type = &component.GetType(); type; type = type->base)
            if (type->name == name || type->fullName == name)
                return true;
        return false;
    };
    return Search(Reach::Self, false, hasName, &typeName);
}

Ref<Component> SceneObject::GetComponentInChildren(const TypeRef& type, bool includeInactive) const {
    return SearchByType(Reach::Down, includeInactive, *type);
}

Ref<Component> SceneObject::GetComponentInParent(const TypeRef& type, bool includeInactive) const {
    return SearchByType(Reach::Up, includeInactive, *type);
}

std::vector<Ref<Component>> SceneObject::GetComponents(const TypeRef& type) const {
    return CollectByType(Reach::Self, false, *type);
}

std::vector<Ref<Component>> SceneObject::GetComponentsInChildren(const TypeRef& type, bool includeInactive) const {
    return CollectByType(Reach::Down, includeInactive, *type);
}

Ref<Component> SceneObject::Search(Reach reach, bool includeInactive, Matcher matches, void* context) const {
    EnsureAlive();
    // A matcher that always says false, like the one in `Collect`, makes this visit all components
    // in reach.
    for (const Ref<Component>& component : _components)
        if (matches(*component, context))
            return component;
    if (reach == Reach::Down) {
        // Tests the child's own flag and not its activity in the hierarchy, so a search in a
        // dormant template still reaches the children that are switched on.
        for (const Ref<SceneObject>& child : _children.items())
            if (includeInactive || child->_activeSelf)
                if (Ref<Component> found = child->Search(reach, includeInactive, matches, context))
                    return found;
    } else if (reach == Reach::Up) {
        // Finds the nearest ancestor that counts and hands over to it; its own search continues
        // upwards from there.
        for (const SceneObject* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
            if (includeInactive || ancestor->_activeInHierarchy)
                return ancestor->Search(reach, includeInactive, matches, context);
    }
    return nullptr;
}

Ref<Component> SceneObject::SearchByType(Reach reach, bool includeInactive, const Type& type) const {
    const Matcher isInstance = [](Component& component, void* wanted) {
        return IsInstanceOf(component, *static_cast<const Type*>(wanted));
    };
    return Search(reach, includeInactive, isInstance, const_cast<Type*>(&type));
}

std::vector<Ref<Component>> SceneObject::CollectByType(Reach reach, bool includeInactive, const Type& type) const {
    // The class is known only at run time, so this gathers all components in reach and then
    // filters them.
    std::vector<Ref<Component>> found = Collect<Component>(reach, includeInactive);
    std::erase_if(found, [&](const Ref<Component>& component) { return !IsInstanceOf(*component, type); });
    return found;
}

Ref<SceneObject> SceneObject::FindChild(std::string_view path) {
    // Unlike `Find`, this also matches inactive objects, and an empty path gives the object
    // itself.
    return path.empty() ? this : FindAmong(_children.items(), path, false);
}

bool SceneObject::SendMessage(std::string_view method, const Any& argument) {
    EnsureAlive();
    bool wasReceived = false;
    Broadcast(Reach::Self, [&](Component& component) {
        if (const Method* receiver = FindReceiver(component.GetType(), method, argument)) {
            wasReceived = true;
            // The span covers the argument or nothing, depending on the receiver's parameter
            // count. The flag is set before the call, so a receiver that throws still counts.
            receiver->Invoke(&component, std::span(&argument, receiver->parameters.size()));
        }
    });
    return wasReceived;
}

void SceneObject::Enter(Scene& scene) {
    Link(nullptr, &scene);
    RefreshActivity();
}

void SceneObject::Enter(SceneObject& parent) {
    if (parent._isDying)
        throw Error(Format("\"{0}\" cannot take a child while it is being destroyed", parent.name()));
    // Callbacks during the refresh may drop the last other reference to the parent, which is
    // needed again afterwards.
    const Ref held(&parent);
    Link(&parent, parent._scene);
    _transform->InvalidateWorld();
    _transform->OnReparented(false);
    RefreshActivity();
    parent.AnnounceChildrenChanged();
}

SiblingList* SceneObject::Siblings() const {
    // The parent is asked first, since a child has a scene too but is not among its roots.
    return _parent ? &_parent->_children : _scene ? &_scene->_roots : nullptr;
}

void SceneObject::Link(SceneObject* parent, Scene* scene) {
    // Checked before anything changes, so a refusal leaves the tree as it was. A parent at depth
    // 250 can take a tree of height 6 but not one of height 7.
    if (parent && DepthOf(*parent) + HeightOf(*this) > DeepestTree)
        throw Error(Format("\"{0}\" would lie more than {1} levels deep", name(), DeepestTree));
    // The sibling list may hold the last reference, which `Unlink` gives up.
    const Ref self(this);
    Unlink();
    _parent = parent;
    // Must come before `Siblings`, which for a root picks the list by the new scene.
    SetSceneBelow(scene);
    if (auto* siblings = Siblings())
        siblings->Add(self);
}

void SceneObject::Unlink() {
    if (auto* siblings = Siblings())
        siblings->Remove(this);
    // The scene is left as it is, so until `Link` or `BuryTree` follows, `Siblings` may name a
    // list that does not contain this object.
    _parent = nullptr;
}

void SceneObject::Relink(SceneObject* parent) {
    const auto refuse = [&](std::string_view reason) {
        throw Error(Format("\"{0}\" cannot change its parent: {1}", name(), reason));
    };
    if (_isDying || (parent && parent->_isDying))
        refuse("it or the new parent is being destroyed");
    if (parent && parent->_transform->IsChildOf(_transform))
        refuse("the new parent is itself or lies below it");
    // With a parent, both must be in a scene or both dormant. Without one, the object must be in a
    // scene, whose root it then becomes; a part of a template cannot be set free.
    if (parent ? !parent->_scene != !_scene : !_scene)
        refuse("templates and scenes do not exchange objects");
    Link(parent, parent ? parent->_scene : _scene);
}

void SceneObject::SetSceneBelow(Scene* scene) {
    // A tree shares one scene throughout, so an unchanged scene here means that nothing below
    // needs a visit.
    if (std::exchange(_scene, scene) != scene)
        for (const Ref<SceneObject>& child : _children.items())
            child->SetSceneBelow(scene);
}

void SceneObject::RefreshActivity() {
    Round round;
    // All flags are final before the first `Reconcile`, so a callback never sees a tree that is
    // only half updated.
    UpdateActiveFlags(round);
    round.Run([](Component& component) { component.Reconcile(); });
}

void SceneObject::RefreshActivity(const std::vector<Ref<SceneObject>>& objects) {
    Round round;
    for (const Ref<SceneObject>& object : objects)
        object->UpdateActiveFlags(round);
    round.Run([](Component& component) { component.Reconcile(); });
}

void SceneObject::UpdateActiveFlags(Round& changed) {
    // A child follows its parent's activity; a root is active only in a scene, which keeps dormant
    // trees asleep.
    const bool active = _activeSelf && !_isDying && (_parent ? _parent->_activeInHierarchy : _scene != nullptr);
    // What lies below depends on this flag, so if it stays the same the walk ends here. A child
    // that is switched off thus shields its subtree when the parent turns active.
    if (std::exchange(_activeInHierarchy, active) == active)
        return;
    changed.Add(*this);
    for (const Ref<SceneObject>& child : _children.items())
        child->UpdateActiveFlags(changed);
}

void SceneObject::AnnounceMove(const Ref<SceneObject>& oldParent) {
    // Noted before the callbacks, which may move the object again.
    const Ref<SceneObject> newParent = _parent;
    RefreshActivity();
    Broadcast(Reach::Down, [](Component& component) { component.OnTransformParentChanged(); });
    for (const Ref<SceneObject>& parent : {oldParent, newParent})
        if (parent)
            parent->AnnounceChildrenChanged();
}

void SceneObject::AnnounceChildrenChanged() {
    Broadcast(Reach::Self, [](Component& component) { component.OnTransformChildrenChanged(); });
}

void SceneObject::Broadcast(Reach reach, const std::function<void(Component&)>& call) {
    if (!_activeInHierarchy)
        return;
    Round round;
    reach == Reach::Down ? round.AddActiveTree(*this) : round.Add(*this);
    round.Run([&](Component& component) {
        // Tested just before the call, because an earlier callback of the same round may have
        // retired the component. `Guarded` keeps an error in one component from stopping the
        // others.
        if (component._isAwake && !component._isRetiring)
            Guarded([&] { call(component); });
    });
}

void SceneObject::DestroyNow() {
    // A second call, perhaps from a callback of the object's own destruction, ends here.
    if (std::exchange(_isDying, true))
        return;
    RefreshActivity();
    RetireComponents();
    // A callback may have destroyed the parent meanwhile, which buried this object along with it.
    if (IsDestroyed())
        return;

    // Kept because `Unlink` clears the field, and the parent is told only after the burial.
    const Ref<SceneObject> parent = _parent;
    Unlink();
    BuryTree();
    if (parent)
        parent->AnnounceChildrenChanged();
}

/// A child is marked only when its turn comes, so that its parent's components may still move it to safety.
void SceneObject::RetireComponents() {
    _isDying = true;
    // The components are reconciled with the inactive state before they are retired.
    RefreshActivity();
    {
        Round round;
        round.Add(*this);
        round.Run([](Component& component) { component.Retire(); });
    }
    // Walks a copy, since callbacks may change the list, and passes over a child that has been
    // moved elsewhere by then.
    for (const Ref<SceneObject>& child : std::vector(_children.items()))
        if (child->_parent == this)
            child->RetireComponents();
}

void SceneObject::BuryTree() {
    // Taking the whole list at once spares the children an `Unlink` of their own. The root of the
    // burial has to be unlinked by the caller.
    for (const Ref<SceneObject>& child : _children.TakeAll())
        child->BuryTree();
    for (const Ref<Component>& component : std::exchange(_components, {})) {
        component->_owner = nullptr;
        component->Bury();
    }
    _parent = nullptr;
    _scene = nullptr;
    // Children of a dropped dormant tree were never retired, so they get the mark here; `Enter`
    // checks it to refuse new children.
    _isDying = true;
    Bury();
}

} // namespace Vesk
