/*
 * Takes components through their life cycle and their per-frame calls. `Reconcile` compares the
 * enabled flag and the object's state with what has already run, wakes the component if that is
 * due, and leaves the rest to `SetRunning`, which keeps the shared `running` list in step with
 * `OnEnable` and `OnDisable`. `CallRunning` makes any due `Start` calls and then walks that list.
 * `Retire` makes the last calls before a component is buried.
 */
#include "platform/scene/Component.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {
namespace {

/// A component that stops leaves a null behind, so that a walk in progress keeps its place. The list needs no counts:
/// a destroyed component stays in memory until the end of the frame.
std::vector<Component*> running;
bool hasGaps = false;
bool hasNewcomers = false;

} // namespace

Ref<SceneObject> Component::sceneObject() const {
    return &owner();
}

const Ref<Transform>& Component::transform() const {
    return owner().transform();
}

const std::string& Component::name() const {
    // Does not go through `owner`, which throws, so an unattached or destroyed component can still
    // be named.
    return _owner ? _owner->name() : EngineObject::name();
}

void Component::setName(std::string name) {
    owner().setName(std::move(name));
}

void Component::setEnabled(bool enabled) {
    EnsureAlive();
    _enabled = enabled;
    Reconcile();
}

Ref<Component> Component::GetComponent(const TypeRef& type) const {
    return owner().GetComponent(type);
}

Ref<Component> Component::GetComponent(std::string_view typeName) const {
    return owner().GetComponent(typeName);
}

Ref<Task> Component::StartCoroutine(const Routine& routine) {
    if (!owner().activeInHierarchy()) {
        Console::LogError(Format("A task cannot start on the inactive object \"{0}\"", name()));
        return nullptr;
    }
    if (!routine)
        return nullptr;
    // Sweeping only when the list is full keeps starting cheap on a host of many tasks.
    if (_tasks.size() == _tasks.capacity())
        std::erase_if(_tasks, [](const Ref<Task>& task) { return !task->isRunning(); });
    // The local reference keeps the task valid while its first step runs, since that step may
    // start or stop others and so change `_tasks`.
    Ref<Task> task = _tasks.emplace_back(New<Task>(routine));
    task->Start();
    return task;
}

void Component::StopCoroutine(const Ref<Task>& task) {
    if (Contains(_tasks, task))
        task->Stop();
}

void Component::StopCoroutine(const Routine& routine) {
    const auto found = std::ranges::find_if(_tasks, [&](const Ref<Task>& task) { return task->Runs(routine); });
    if (found != _tasks.end())
        (*found)->Stop();
}

void Component::StopAllCoroutines() {
    // The list is emptied first, so that nothing a stop sets off can change the list being walked.
    for (const Ref<Task>& task : std::exchange(_tasks, {}))
        task->Stop();
}

bool Component::PrepareForCall() {
    // The started flag is set before `Start` runs, so a nested call cannot run it twice. `Start`
    // may disable the component, hence the fresh read of `_isRunning` below.
    if (_isRunning && _takesFrameCalls && !std::exchange(_isStarted, true))
        Guarded([this] { Start(); });
    return _isRunning;
}

void Component::DestroyNow() {
    const Ref<SceneObject> object = _owner;
    Retire();
    // The calls in `Retire` may already have detached the component, so `_owner` is read again.
    if (_owner)
        object->Detach(*this);
    Bury();
}

void Component::RefuseUnattached() {
    throw MissingObjectError("The component is not attached to an object");
}

void Component::Reconcile() {
    const auto isObjectActive = [this] { return _owner && _owner->_activeInHierarchy; };
    // Changes made inside `Awake` wait for the outer call, which reads the flags afterwards: a
    // component that disables itself there gets no `OnEnable`.
    if (_isWaking || _isRetiring)
        return;
    if (!_isAwake && isObjectActive()) {
        _isAwake = _isWaking = true;
        Guarded([this] { Awake(); });
        _isWaking = false;
    }
    SetRunning(_enabled && !_isRetiring && isObjectActive());
    if (!isObjectActive())
        StopAllCoroutines();
}

void Component::SetRunning(bool isRunning) {
    if (std::exchange(_isRunning, isRunning) == isRunning)
        return;
    if (_takesFrameCalls && isRunning) {
        _runningIndex = running.size();
        running.push_back(this);
        hasNewcomers |= !_isStarted;
    } else if (_takesFrameCalls) {
        // The index still holds, because entries move only in `CallRunning`, which renumbers them.
        running[_runningIndex] = nullptr;
        hasGaps = true;
    }
    Guarded([&] { isRunning ? OnEnable() : OnDisable(); });
}

void Component::Retire() {
    if (std::exchange(_isRetiring, true))
        return;
    SetRunning(false);
    if (_isAwake)
        Guarded([this] { OnDestroy(); });
    // Comes last, so that tasks started in `OnDisable` or `OnDestroy` stop as well.
    StopAllCoroutines();
}

void Component::CallRunning(void (Component::*call)()) {
    StartNewcomers();
    if (std::exchange(hasGaps, false)) {
        // Closing gaps turns A, null, C into A, C, and C's index from 2 into 1.
        std::erase(running, nullptr);
        for (size_t i = 0; i < running.size(); ++i)
            running[i]->_runningIndex = i;
    }
    // The count is fixed beforehand: a component enabled during the walk has not had its `Start`
    // and waits for a later call.
    for (size_t i = 0, count = running.size(); i < count; ++i)
        if (Component* component = running[i])
            Guarded([&] { (component->*call)(); });
}

void Component::StartNewcomers() {
    // The size is read anew each time, so components that a `Start` enables are started in the
    // same pass.
    for (size_t i = 0; hasNewcomers && i < running.size(); ++i)
        if (running[i])
            running[i]->PrepareForCall();
    hasNewcomers = false;
}

} // namespace Vesk
