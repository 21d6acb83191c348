#include "app/modules/AppBase.h"

#include "core/logging/ZLogger.h"
#include "platform/object/ScopeExit.h"

namespace Vesk {

void AppBase::AddModule(const Ref<CAppModule>& m, bool needUpdate, bool needLateUpdate, bool needFixedUpdate) {
    if (!m)
        throw ArgumentError("AddModule needs a module");
    ZLogger::Assert(!IsModuleAlreadyExist(_allModules, m));
    _allModules.push_back(m);
    if (needUpdate)
        _updateModules.push_back(m);
    if (needLateUpdate)
        _lateUpdateModules.push_back(m);
    if (needFixedUpdate)
        _fixedUpdateModules.push_back(m);
}

void AppBase::RemoveModule(const Ref<CAppModule>& m) {
    for (Modules* modules : {&_allModules, &_updateModules, &_lateUpdateModules, &_fixedUpdateModules})
        RemoveFirst(*modules, m);
}

void AppBase::CallEach(const Modules& modules, void (CAppModule::*call)()) {
    // A script may add a module, which waits for the next pass, remove one, which is then not called, or tear
    // everything down, which empties the list. So the pass walks the modules listed at its start that are still listed.
    const Ref self(this);
    const Modules listed = modules;
    for (const Ref<CAppModule>& running : listed)
        if (Contains(modules, running))
            (*running.*call)();
}

void AppBase::OnApplicationQuitProc() {
    ZLogger::Info("[AppBase] OnApplicationQuit");
    const ScopeExit release(ZLogger::Release);
    TearDownOnce();
}

void AppBase::OnDestroy() {
    ZLogger::Info("[AppBase] OnDestroy");
    TearDownOnce();
}

void AppBase::TearDownOnce() {
    // The flag comes first, since "DestroyGame" may destroy this component in turn.
    const Ref self(this);
    if (!std::exchange(_isDestroy, true))
        Destroy();
}

void AppBase::Destroy() {
    const Modules modules = std::exchange(_allModules, {});
    for (auto module = modules.rbegin(); module != modules.rend(); ++module)
        Guarded([&] { (*module)->Destroy(); });
    _updateModules.clear();
    _fixedUpdateModules.clear();
    _lateUpdateModules.clear();
}

} // namespace Vesk
