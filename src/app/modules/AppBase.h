#pragma once

#include "app/modules/CAppModule.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// Passes the engine's frame calls on to modules in the order of their registration, and tears them down in the
/// reverse order, once: at quit or when it is destroyed. An error in a module ends that pass.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") AppBase : public Component {
public:
    using Modules = std::vector<Ref<CAppModule>>;

    /// A module that is there already fails an assertion, and is added all the same.
    void AddModule(const Ref<CAppModule>& m, bool needUpdate, bool needLateUpdate, bool needFixedUpdate);
    /// Does not destroy the module.
    void RemoveModule(const Ref<CAppModule>& m);
    static bool IsModuleAlreadyExist(const Modules& modules, const Ref<CAppModule>& m) { return Contains(modules, m); }

protected:
    virtual void AwakeProc() {}
    virtual void StartProc() {}
    virtual void OnLowMemoryProc() {}
    virtual void OnApplicationFocusProc(bool focusStatus) {}
    virtual void OnApplicationPauseProc(bool pauseStatus) {}
    virtual void OnApplicationQuitProc();
    virtual void Destroy();

    /// True from the start of the teardown.
    bool IsTornDown() const { return _isDestroy; }

private:
    void Awake() override { AwakeProc(); }
    void Start() override { StartProc(); }
    void Update() override { CallEach(_updateModules, &CAppModule::Update); }
    void FixedUpdate() override { CallEach(_fixedUpdateModules, &CAppModule::FixedUpdate); }
    void LateUpdate() override { CallEach(_lateUpdateModules, &CAppModule::LateUpdate); }
    void OnLowMemory() override { OnLowMemoryProc(); }
    void OnApplicationFocus(bool hasFocus) override { OnApplicationFocusProc(hasFocus); }
    void OnApplicationPause(bool isPaused) override { OnApplicationPauseProc(isPaused); }
    void OnApplicationQuit() override { OnApplicationQuitProc(); }
    void OnDestroy() override;

    void CallEach(const Modules& modules, void (CAppModule::*call)());
    void TearDownOnce();

    Modules _allModules;
    Modules _updateModules;
    Modules _fixedUpdateModules;
    Modules _lateUpdateModules;
    bool _isDestroy = false;
};

} // namespace Vesk
