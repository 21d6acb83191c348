#pragma once

#include "ui_presentation/motion/UIMGComBase.h"
#include "ui_presentation/motion/UIMGConfig.h"

namespace Vesk {

/// The targets of one config of a content.
struct SCRIPT_CLASS("Brenn.BrennEngine.UI") configTarget {
    int configIndex = 0;
    std::vector<targetTran> targetObjs;
};

/// Binds a list of configs to targets and plays them together, each after its own delay. Every operation passes over a
/// config that has no targets.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfigContent final : public UIMGComBase {
public:
    using VoidDelegate = Delegate<void(const std::string& keyword)>;

    UIMGConfigContent() { SkipFrameCalls(); }

    /// What the listeners are handed.
    std::string m_CONFIGKEYWORD;
    std::vector<Ref<UIMGConfig>> m_configs;
    /// In seconds of game time, by config; a missing one is 0.
    std::vector<float> delayParamList;
    TRANSIENT OrderedMap<int, UIMGConfig::Targets> targetsDict;
    TRANSIENT Multicast<void(const std::string&)> onPlay;
    /// What was started since the last `Play` of all configs.
    TRANSIENT UIMGConfig::Tweens tweenList;

    /// Rebuilds `targetsDict` from the stored bindings. A repeated index keeps its first entry.
    void SyncTargetsDict();
    /// Kept for the scripts that call it.
    void SyncConfigList() {}

    void AddOnPlayListener(const VoidDelegate& listener) { onPlay += listener; }
    void RemoveOnPlayListener(const VoidDelegate& listener) { onPlay -= listener; }
    void RemoveAllListeners() { onPlay.Clear(); }

    /// Restarts every delay, and tells the listeners before any config has started. A listener that raises is
    /// logged, and the others still hear.
    void Play();
    /// Starts one config without its delay.
    void Play(int index);
    /// Waits for a config's delay, also when that is 0, and starts it.
    Routine DelayPlay(int index);

    /// Kills the tweens. Configs that still wait for their delay will start all the same.
    void Stop();
    void Stop(int index);
    void ResetConfigStatus() { RunOnAll(&UIMGConfig::ResetStatus); }
    void ResetConfigStatus(int index);
    void Skip() override { RunOnAll(&UIMGConfig::Skip); }
    void Skip(int index);

    UIMGConfig::Tweens GetTween();
    /// Makes the list of delays as long as the list of configs.
    void CheckDelayParamList() { delayParamList.resize(m_configs.size()); }
    void PrintInfo() const;
    std::optional<configTarget> GetConfigTargetByIndex(int index) const;

private:
    using Operation = void (UIMGConfig::*)(const UIMGConfig::Targets&);

    /// Builds `targetsDict` once: at wake, or at the first call if that comes first.
    void Awake() override { SyncOnce(); }
    void SyncOnce();
    void OnDisable() override { StopAllCoroutines(); }

    /// Logs why the operation cannot be done, if it cannot.
    bool CheckIndex(std::string_view operation, int index) const;
    /// Calls `call(config, targets)` if both exist.
    template <class F>
    void WithConfig(int index, F call);
    void RunOnAll(Operation operation);
    void StartConfig(int index);

    STORED std::vector<configTarget> _targetTranList;
    bool _isSynced = false;
};

} // namespace Vesk
