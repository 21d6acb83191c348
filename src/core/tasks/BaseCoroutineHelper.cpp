#include "core/tasks/BaseCoroutineHelper.h"

#include "core/logging/ZLogger.h"

namespace Vesk {

using CoroutineCore = BaseCoroutineHelper::CoroutineCore;

BaseCoroutineHelper::BaseCoroutineHelper() {
    EnsureHost();
}

void BaseCoroutineHelper::EnsureHost() {
    if (_coroutineHelperObj)
        return;
    // The host outlives scene loads, but a script or the quit may still destroy it, and every plain object's tasks
    // would be refused from then on: a new host takes its place, with new cores.
    _cores.clear();
    _coroutineHelperObj = SceneObject::Create(std::string(COROUTINEHELPER_GONAME));
    SceneObject::DontDestroyOnLoad(_coroutineHelperObj);
}

void BaseCoroutineHelper::Activate(const Ref<CoroutineCore>& core) {
    // A script may deactivate a core, or the host, which stops their tasks as for any object: from then on a core
    // refused every task, and a load that starts its work on one was never started nor answered. They are active
    // again for the next task.
    if (const Ref<SceneObject> object = core->sceneObject(); !object->activeInHierarchy()) {
        _coroutineHelperObj->SetActive(true);
        if (object->transform()->parent() != _coroutineHelperObj->transform())
            object->transform()->SetParent(_coroutineHelperObj->transform());
        object->SetActive(true);
    }
}

Ref<Task> BaseCoroutineHelper::StartCoroutine(std::string_view coreName, const Routine& routine) {
    const Ref<CoroutineCore> core = GetOrCreateCoroutineCore(coreName);
    Activate(core);
    return core->StartCoroutine(routine);
}

void BaseCoroutineHelper::StopCoroutine(std::string_view coreName, const Ref<Task>& task) {
    if (const Ref<CoroutineCore> core = CoreToStopOn(coreName))
        core->StopCoroutine(task);
}

void BaseCoroutineHelper::StopCoroutine(std::string_view coreName, const Routine& routine) {
    if (const Ref<CoroutineCore> core = CoreToStopOn(coreName))
        core->StopCoroutine(routine);
}

void BaseCoroutineHelper::StopAllCoroutines(std::string_view coreName) {
    if (const Ref<CoroutineCore> core = GetCoroutineCore(coreName))
        core->StopAllCoroutines();
    else
        ZLogger::Error("Not have this coreName:{0}", coreName);
}

void BaseCoroutineHelper::StopAllCoroutines() {
    for (const auto& [name, core] : OrderedMap<std::string, Ref<CoroutineCore>>(_cores))
        core->StopAllCoroutines();
}

Ref<CoroutineCore> BaseCoroutineHelper::GetCoroutineCore(std::string_view coreName) const {
    const Ref<CoroutineCore>* core = FindValue(_cores, std::string(coreName));
    return core ? *core : nullptr;
}

Ref<CoroutineCore> BaseCoroutineHelper::GetOrCreateCoroutineCore(std::string_view coreName) {
    const Ref<CoroutineCore> core = GetCoroutineCore(coreName);
    return core ? core : CreateCoroutineCore(coreName);
}

Ref<CoroutineCore> BaseCoroutineHelper::CreateCoroutineCore(std::string_view coreName) {
    EnsureHost();
    // A script may make a core again by name. A second one would leave the first running apart, where no stop by name,
    // nor of every core, reaches its tasks. The one kept takes tasks, as a new one would.
    if (const Ref<CoroutineCore> core = GetCoroutineCore(coreName)) {
        Activate(core);
        return core;
    }
    const Ref<SceneObject> object = SceneObject::Create(std::string(coreName));
    object->transform()->SetParent(_coroutineHelperObj->transform());
    return _cores[std::string(coreName)] = object->AddComponent<CoroutineCore>();
}

void BaseCoroutineHelper::DestroyCoroutineCore(std::string_view coreName) {
    const Ref<CoroutineCore> core = GetCoroutineCore(coreName);
    _cores.erase(std::string(coreName));
    if (core)
        DestroyImmediate(core->sceneObject());
}

Ref<CoroutineCore> BaseCoroutineHelper::CoreToStopOn(std::string_view coreName) const {
    Ref<CoroutineCore> core = GetCoroutineCore(coreName);
    if (!core)
        ZLogger::Error("You StopCoroutine with error coreName:{0}", coreName);
    return core;
}

} // namespace Vesk
