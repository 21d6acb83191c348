#pragma once

#include "platform/object/Any.h"
#include "platform/scene/SiblingList.h"
#include "platform/scene/Transform.h"

namespace Vesk {

class Scene;

/// A named node of a scene: a transform, other components and children, each in a fixed order.
///
/// A tree that belongs to no scene is dormant: it is inactive and gets no life-cycle call. Templates stay that way;
/// content and instantiation build their trees like that and then let them enter a scene.
class SCRIPT_CLASS("Stage") SceneObject : public EngineObject {
public:
    using InstanceType = SceneObject;

    /// A new root of the active scene.
    CONSTRUCTOR static Ref<SceneObject> Create(std::string name = "New Object");
    /// A new dormant root.
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    /// The first active object with that name or path. The path may begin at any depth, unless it starts with "/".
    static Ref<SceneObject> Find(std::string_view path);

    /// Moves a root to the scene that is never unloaded.
    static void DontDestroyOnLoad(const Ref<SceneObject>& root);

    PROPERTY const Ref<Transform>& transform() const {
        EnsureAlive();
        return _transform;
    }
    /// None while dormant.
    PROPERTY Ref<Scene> scene() const;

    /// From 0 to 31; anything else throws.
    PROPERTY int layer() const { return _layer; }
    PROPERTY void setLayer(int layer);
    std::string tag = "Untagged";

    PROPERTY bool activeSelf() const { return _activeSelf; }
    PROPERTY bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// Runs `Awake` and `OnEnable` before it returns, if the object is active. A kind of transform replaces the one
    /// that is there and takes over its pose.
    Ref<Component> AddComponent(const TypeRef& type);
    template <class T>
    NO_SCRIPT Ref<T> AddComponent() {
        return As<T>(Attach(New<T>()));
    }
    template <class T>
    NO_SCRIPT Ref<T> GetOrAddComponent() {
        const Ref<T> found = GetComponent<T>();
        return found ? found : AddComponent<T>();
    }

    // Searches match base classes and interfaces. Those below an object run in pre-order and start with the object
    // itself, whether that is active or not; inactive objects further down or up count only on request.

    Ref<Component> GetComponent(const TypeRef& type) const;
    /// By the short or full name of its class or of a base.
    Ref<Component> GetComponent(std::string_view typeName) const;
    Ref<Component> GetComponentInChildren(const TypeRef& type, bool includeInactive = false) const;
    Ref<Component> GetComponentInParent(const TypeRef& type, bool includeInactive = false) const;
    std::vector<Ref<Component>> GetComponents(const TypeRef& type) const;
    std::vector<Ref<Component>> GetComponentsInChildren(const TypeRef& type, bool includeInactive = false) const;

    template <class T>
    NO_SCRIPT Ref<T> GetComponent() const {
        return As<T>(Search(Reach::Self, false, Is<T>, nullptr));
    }
    template <class T>
    NO_SCRIPT Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        return As<T>(Search(Reach::Down, includeInactive, Is<T>, nullptr));
    }
    template <class T>
    NO_SCRIPT Ref<T> GetComponentInParent(bool includeInactive = false) const {
        return As<T>(Search(Reach::Up, includeInactive, Is<T>, nullptr));
    }
    template <class T>
    NO_SCRIPT std::vector<Ref<T>> GetComponents() const {
        return Collect<T>(Reach::Self, false);
    }
    template <class T>
    NO_SCRIPT std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        return Collect<T>(Reach::Down, includeInactive);
    }

    /// The live lists, for walks that make no callback. The transform is the first component.
    NO_SCRIPT const std::vector<Ref<SceneObject>>& children() const { return _children.items(); }
    NO_SCRIPT const std::vector<Ref<Component>>& components() const { return _components; }
    NO_SCRIPT SceneObject* parentObject() const { return _parent; }
    /// As `Transform::Find`.
    NO_SCRIPT Ref<SceneObject> FindChild(std::string_view path);

    /// Calls the method of that name, public or marked MESSAGE, on every component that has one; the method may take
    /// the argument or nothing. Says whether there was a receiver. An inactive object has none, and errors are logged.
    bool SendMessage(std::string_view method, const Any& argument = {});

    /// Adds a component that has just been made, as `AddComponent` does, and gives the one that now serves.
    NO_SCRIPT Ref<Component> Attach(const Ref<Component>& component);

    /// Wakes a dormant root as the last root of a scene, or as the last child of an object with its local pose.
    NO_SCRIPT void Enter(Scene& scene);
    NO_SCRIPT void Enter(SceneObject& parent);

protected:
    void DestroyNow() override;

private:
    friend class Component;
    friend class FrameLoop;
    friend class SceneManager;
    friend class Transform;

    class Round;
    enum class Reach { Self, Down, Up };

    /// Says whether the search ends at this component.
    using Matcher = bool (*)(Component& component, void* context);

    template <class T>
    static bool Is(Component& component, void*) {
        return dynamic_cast<T*>(&component) != nullptr;
    }

    template <class T>
    std::vector<Ref<T>> Collect(Reach reach, bool includeInactive) const {
        const Matcher collect = [](Component& component, void* found) {
            if (T* match = dynamic_cast<T*>(&component))
                static_cast<std::vector<Ref<T>>*>(found)->emplace_back(match);
            return false;
        };
        std::vector<Ref<T>> found;
        Search(reach, includeInactive, collect, &found);
        return found;
    }

    Ref<Component> Search(Reach reach, bool includeInactive, Matcher matches, void* context) const;
    Ref<Component> SearchByType(Reach reach, bool includeInactive, const Type& type) const;
    std::vector<Ref<Component>> CollectByType(Reach reach, bool includeInactive, const Type& type) const;

    Ref<Component> ReplaceTransform(const Ref<Transform>& replacement);
    void Detach(Component& component);

    /// The list that this object stands in; null for a dormant root.
    SiblingList* Siblings() const;
    /// These change the tree and make no callback.
    void Link(SceneObject* parent, Scene* scene);
    void Unlink();
    void Relink(SceneObject* parent);
    void SetSceneBelow(Scene* scene);

    void RefreshActivity();
    static void RefreshActivity(const std::vector<Ref<SceneObject>>& objects);
    void AnnounceMove(const Ref<SceneObject>& oldParent);
    void AnnounceChildrenChanged();
    /// Calls each awake component of this object and, if asked, of the active objects below it.
    void Broadcast(Reach reach, const std::function<void(Component&)>& call);
    void UpdateActiveFlags(Round& changed);

    void RetireComponents();
    void BuryTree();

    Ref<Transform> _transform;
    std::vector<Ref<Component>> _components;
    SiblingList _children;
    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isDying = false;
};

template <class T>
Ref<T> Component::GetComponent() const {
    return owner().GetComponent<T>();
}

} // namespace Vesk
