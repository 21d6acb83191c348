#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// Runs the step-wise tasks of objects that are not components. Tasks run on named cores, the children of one object
/// that survives scene loads, so that a group of them can be stopped together. A host that was destroyed all the same
/// is made again when a task starts, and a core that was deactivated, or moved away, is active under the host again.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BaseCoroutineHelper final : public Object {
public:
    /// Its tasks stop when it is destroyed, as those of any component do.
    class SCRIPT_CLASS() CoroutineCore final : public Component {
    public:
        CoroutineCore() { SkipFrameCalls(); }
    };

    static constexpr std::string_view COROUTINEHELPER_GONAME = "CoroutineHelper";
    static constexpr std::string_view DEFAULT_COROUTINEHELPER = "MainCoroutine";

    NO_SCRIPT BaseCoroutineHelper();

    PROPERTY static Ref<BaseCoroutineHelper> Instance() { return SharedInstance<BaseCoroutineHelper>(); }

    /// Runs the first step at once. The forms without a name use the default core.
    Ref<Task> StartCoroutine(std::string_view coreName, const Routine& routine);
    Ref<Task> StartCoroutine(const Routine& routine) { return StartCoroutine(DEFAULT_COROUTINEHELPER, routine); }

    /// These log an error for a core that is unknown or destroyed.
    void StopCoroutine(std::string_view coreName, const Ref<Task>& task);
    void StopCoroutine(std::string_view coreName, const Routine& routine);
    void StopCoroutine(const Ref<Task>& task) { StopCoroutine(DEFAULT_COROUTINEHELPER, task); }
    void StopCoroutine(const Routine& routine) { StopCoroutine(DEFAULT_COROUTINEHELPER, routine); }
    void StopAllCoroutines(std::string_view coreName);
    /// Those of every core.
    void StopAllCoroutines();

    Ref<CoroutineCore> GetCoroutineCore(std::string_view coreName) const;
    Ref<CoroutineCore> GetOrCreateCoroutineCore(std::string_view coreName);
    /// A live core of that name is kept and returned; there is never a second one.
    Ref<CoroutineCore> CreateCoroutineCore(std::string_view coreName);
    /// An unknown name is ignored.
    void DestroyCoroutineCore(std::string_view coreName);

private:
    void EnsureHost();
    /// A core that a script deactivated, or moved away, is active under the host again.
    void Activate(const Ref<CoroutineCore>& core);
    Ref<CoroutineCore> CoreToStopOn(std::string_view coreName) const;

    Ref<SceneObject> _coroutineHelperObj;
    OrderedMap<std::string, Ref<CoroutineCore>> _cores;
};

/// The game's name for the same host.
class SCRIPT_CLASS("Brenn.Plugins.Utils") CoroutineHelper {
public:
    PROPERTY static Ref<BaseCoroutineHelper> Instance() { return BaseCoroutineHelper::Instance(); }
};

} // namespace Vesk
