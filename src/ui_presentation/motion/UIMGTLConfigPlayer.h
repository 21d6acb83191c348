#pragma once

#include "platform/object/Containers.h"
#include "ui_presentation/motion/UIMGSystem.h"

namespace Vesk {

/// Plays configs by path on its own targets, so that a timeline's events can name them.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGTLConfigPlayer final : public Component {
public:
    UIMGTLConfigPlayer() { SkipFrameCalls(); }

    UIMGConfig::Targets targets{{"targetObj", nullptr}};
    /// What each path has loaded as, also when that was nothing.
    TRANSIENT OrderedMap<std::string, Ref<UIMGConfig>> configDict;
    /// None in a scene without one: there are no snapshots then.
    TRANSIENT Ref<UIMGSystem> m_MGSystem;

    void RecordStatus();
    /// Stops every config that it has played, and returns the target to its recorded pose.
    void ResetStatus();
    void Play(const std::string& path);
    /// From the built-in resources.
    Ref<UIMGConfig> LoadConfig(const std::string& path) const;

private:
    void Awake() override;
    /// Finds the scene's snapshot keeper, once: at wake, or at the first call if that comes first.
    void FindSystem();

    bool _isSystemSought = false;
};

} // namespace Vesk
