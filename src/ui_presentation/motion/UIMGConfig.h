#pragma once

#include "platform/animation/Tween.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/scene/Asset.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// An object that a config acts on.
struct SCRIPT_CLASS("Brenn.BrennEngine.UI") targetTran {
    /// A label for designers.
    std::string name;
    Ref<Transform> transform;
};

/// One reusable effect of the motion-graphics players, which acts on the first of the targets that it is given. The
/// asset is shared, and so is whatever it stores while it plays.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfig : public Asset {
public:
    using Targets = std::vector<targetTran>;
    using Tweens = std::vector<Ref<Tween>>;

    Targets targetArray{{"targetObj", nullptr}};

    virtual std::optional<Tweens> Play(const Targets& targets) { return {}; }
    /// Kills what the config started.
    virtual void Stop(const Targets& targets) {}
    /// These put the targets into the effect's start state, and into its end state.
    virtual void ResetStatus(const Targets& targets) {}
    virtual void Skip(const Targets& targets) {}
    virtual std::optional<Tweens> GetTween(const Targets& targets) { return {}; }
    virtual Targets GetTargetArray() const { return targetArray; }

    /// Kills a tween, if there is one, where it stands.
    void ClearTween(const Ref<Tween>& tween) const {
        if (tween)
            tween->Kill();
    }

    /// The transform that counts; none when it is missing or destroyed.
    NO_SCRIPT static Ref<Transform> FirstOf(const Targets& targets) {
        return !targets.empty() && targets.front().transform ? targets.front().transform : nullptr;
    }
    /// Its component of a class, or none. A target without one is a fault of the content, and logged as an error.
    template <class T>
    NO_SCRIPT static Ref<T> FirstOf(const Targets& targets) {
        return PartOf<T>(FirstOf(targets));
    }
    template <class T>
    NO_SCRIPT static Ref<T> PartOf(const Ref<Transform>& target) {
        if (!target)
            return nullptr;
        Ref<T> part = target->GetComponent<T>();
        if (!part) {
            const std::string_view type = TypeOf<T>().fullName;
            Console::LogError(
                Format("UIMGConfig => the target {0} has no {1}", target->name(), type.substr(type.rfind('.') + 1)));
        }
        return part;
    }
};

} // namespace Vesk
