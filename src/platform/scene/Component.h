#pragma once

#include "platform/scene/EngineObject.h"
#include "platform/tasks/Task.h"

namespace Vesk {

class SceneObject;
class Transform;

/// A behaviour on a scene object, made by `SceneObject::AddComponent`. Its constructor only sets defaults: the object
/// is not attached yet. Any life-cycle call may add, disable or destroy anything, and an error ends that call only.
class SCRIPT_CLASS("Stage") Component : public EngineObject {
public:
    /// These throw once the component has been destroyed.
    PROPERTY Ref<SceneObject> sceneObject() const;
    PROPERTY const Ref<Transform>& transform() const;

    /// A component goes by its object's name.
    NO_SCRIPT const std::string& name() const override;
    NO_SCRIPT void setName(std::string name) override;

    PROPERTY bool enabled() const { return _enabled; }
    PROPERTY void setEnabled(bool enabled);

    /// True between `OnEnable` and `OnDisable`.
    PROPERTY bool isActiveAndEnabled() const { return _isRunning; }

    /// As on the scene object. The typed forms need SceneObject.h.
    Ref<Component> GetComponent(const TypeRef& type) const;
    Ref<Component> GetComponent(std::string_view typeName) const;
    template <class T>
    NO_SCRIPT Ref<T> GetComponent() const;

    /// Runs the routine's first step at once. The task stops when the component is destroyed or its object deactivated,
    /// but not when the component is disabled. No routine gives no task; an inactive object logs an error as well.
    Ref<Task> StartCoroutine(const Routine& routine);
    void StopCoroutine(const Ref<Task>& task);
    void StopCoroutine(const Routine& routine);
    void StopAllCoroutines();

    /// Runs `Start` if it is still due, and says whether the component is active and enabled. A facility asks this
    /// before it makes a call of its own, such as a camera's.
    NO_SCRIPT bool PrepareForCall();

protected:
    Component() = default;

    /// Once, when its object is first active, also if the component is disabled.
    virtual void Awake() {}
    virtual void OnEnable() {}
    /// Once, before the first per-frame call.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    /// Once, if `Awake` ran. The object and its ancestors can still be read.
    virtual void OnDestroy() {}

    /// These reach every component of an active object, enabled or not.
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool isPaused) {}
    virtual void OnLowMemory() {}
    virtual void OnApplicationQuit() {}
    /// The object, or one of its ancestors, has a new parent.
    virtual void OnTransformParentChanged() {}
    /// A child came, went or moved among its siblings.
    virtual void OnTransformChildrenChanged() {}

    /// For a component that only holds data: it gets no `Start` and no per-frame call, and costs a frame nothing.
    void SkipFrameCalls() { _takesFrameCalls = false; }

    /// The object without a count; throws once the component has been destroyed.
    SceneObject& owner() const {
        EnsureAlive();
        if (!_owner)
            RefuseUnattached();
        return *_owner;
    }

    void DestroyNow() override;

private:
    friend class FrameLoop;
    friend class SceneObject;

    [[noreturn]] static void RefuseUnattached();

    /// Makes the calls that bring the component in line with its flag and its object's state.
    void Reconcile();
    void SetRunning(bool isRunning);
    /// Makes the last calls, each at most once.
    void Retire();

    /// Makes a per-frame call on every running component, in the order in which they were enabled.
    static void CallRunning(void (Component::*call)());
    static void StartNewcomers();

    SceneObject* _owner = nullptr;
    std::vector<Ref<Task>> _tasks;
    size_t _runningIndex = 0;
    STORED bool _enabled = true;
    bool _takesFrameCalls = true;
    bool _isAwake = false;
    bool _isWaking = false;
    bool _isStarted = false;
    bool _isRunning = false;
    bool _isRetiring = false;
};

} // namespace Vesk
