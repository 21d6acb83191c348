/*
 * Starts, stops, resets and skips configs by their index in `m_configs`, which is also the key of
 * their targets in `targetsDict`. A play of all configs gives each its own coroutine, which waits
 * for the delay and then starts the config. The calls that act on a config go through
 * `WithConfig`, which builds the dictionary if need be and passes over what is missing. Started
 * tweens gather in `tweenList` until a full stop kills them or the next full play clears the list.
 */
#include "ui_presentation/motion/UIMGConfigContent.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

namespace {

// A config that makes no tweens hands back no list, and then nothing is added.
void Append(UIMGConfig::Tweens& list, const std::optional<UIMGConfig::Tweens>& more) {
    if (more)
        list.insert(list.end(), more->begin(), more->end());
}

} // namespace

// The bounds are checked here as well as in `CheckIndex`, since `m_configs` may have changed while
// a delayed start waited. The config is held during the call, but the targets are a reference into
// `targetsDict`, so the call must not rebuild that.
template <class F>
void UIMGConfigContent::WithConfig(int index, F call) {
    SyncOnce();
    const UIMGConfig::Targets* targets = FindValue(targetsDict, index);
    if (targets && index >= 0 && index < std::ssize(m_configs))
        if (const Ref<UIMGConfig> config = m_configs[index])
            std::invoke(call, *config, *targets);
}

void UIMGConfigContent::SyncOnce() {
    // Scripts set a screen up before they show it, and a content under a hidden parent has not woken yet: built only
    // at wake, the map was empty, and a skip or reset left the targets as they were.
    if (!_isSynced)
        SyncTargetsDict();
}

void UIMGConfigContent::SyncTargetsDict() {
    _isSynced = true;
    targetsDict.clear();
    for (const configTarget& entry : _targetTranList)
        targetsDict.try_emplace(entry.configIndex, entry.targetObjs);
}

void UIMGConfigContent::Play() {
    // Keeps the content alive should a listener drop the last reference to it.
    const Ref self(this);
    SyncOnce();
    tweenList.clear();
    // A config still waiting from an earlier play would otherwise start a second time.
    StopAllCoroutines();
    for (int i = 0; i < std::ssize(m_configs); ++i) {
        if (m_configs[i] && targetsDict.contains(i))
            StartCoroutine(DelayPlay(i));
        else
            Console::LogError(Format("UIMGConfigContent => Play(), index: {0} no in targetDict", i));
    }
    // The listeners are the scripts'. One that raises is logged, so that the others hear, and a player that plays
    // several contents goes on to the next.
    const std::string keyword = m_CONFIGKEYWORD;
    onPlay.ForEach([&](const VoidDelegate& listener) { Guarded([&] { listener(keyword); }); });
}

void UIMGConfigContent::Play(int index) {
    if (CheckIndex("Play", index))
        StartConfig(index);
}

Routine UIMGConfigContent::DelayPlay(int index) {
    // With delays {0.5} and three configs, config 0 waits half a second, and configs 1 and 2 fall
    // back to 0.
    co_await WaitSeconds{index >= 0 && index < std::ssize(delayParamList) ? delayParamList[index] : 0};
    StartConfig(index);
}

void UIMGConfigContent::StartConfig(int index) {
    WithConfig(index, [&](UIMGConfig& config, const UIMGConfig::Targets& targets) {
        Append(tweenList, config.Play(targets));
    });
}

void UIMGConfigContent::Stop() {
    RunOnAll(&UIMGConfig::Stop);
    // The member is emptied before the first kill, so whatever a kill sets off cannot disturb the
    // list being walked.
    ForEachLive(std::exchange(tweenList, {}), &Tween::Kill);
}

void UIMGConfigContent::Stop(int index) {
    if (CheckIndex("Stop", index))
        WithConfig(index, &UIMGConfig::Stop);
}

void UIMGConfigContent::ResetConfigStatus(int index) {
    if (CheckIndex("ResetConfigStatus", index))
        WithConfig(index, &UIMGConfig::ResetStatus);
}

void UIMGConfigContent::Skip(int index) {
    if (CheckIndex("Skip", index))
        WithConfig(index, &UIMGConfig::Skip);
}

UIMGConfig::Tweens UIMGConfigContent::GetTween() {
    UIMGConfig::Tweens tweens;
    for (int i = 0; i < std::ssize(m_configs); ++i)
        WithConfig(i, [&](UIMGConfig& config, const UIMGConfig::Targets& targets) {
            Append(tweens, config.GetTween(targets));
        });
    return tweens;
}

// Shows `targetsDict` as it stands and does not build it, so a content that has neither woken nor
// run an operation may log no targets.
void UIMGConfigContent::PrintInfo() const {
    for (size_t i = 0; i < m_configs.size(); ++i) {
        const Ref<UIMGConfig> config = m_configs[i];
        Console::Log(config ? Format("ConfigList {0} :{1} hashCode is:{2}", i, config->name(), config->GetInstanceID())
                            : Format("ConfigList {0} : null", i));
    }
    for (const auto& [index, targets] : targetsDict)
        for (size_t i = 0; i < targets.size(); ++i)
            Console::Log(targets[i].transform ? Format("TargetDict: {0} => {1}", index, targets[i].transform->name())
                                              : Format("TargetDict: {0} => {1}=> transform is null", index, i));
    for (size_t i = 0; i < _targetTranList.size(); ++i)
        for (const targetTran& target : _targetTranList[i].targetObjs)
            Console::Log(Format("targetTranList {0} :{1}", i, target.transform ? target.transform->name() : " null"));
    for (size_t i = 0; i < delayParamList.size(); ++i)
        Console::Log(Format("delayParamList {0} :{1}", i, delayParamList[i]));
}

// The index is a place in the stored list, not a `configIndex`: if the first entry is bound to
// config 2, index 0 returns that entry.
std::optional<configTarget> UIMGConfigContent::GetConfigTargetByIndex(int index) const {
    if (index < 0 || index >= std::ssize(_targetTranList))
        return {};
    return _targetTranList[index];
}

// A config without targets passes this check; `WithConfig` then does nothing and logs nothing.
bool UIMGConfigContent::CheckIndex(std::string_view operation, int index) const {
    if (index < 0 || index >= std::ssize(m_configs))
        Console::LogError(Format("UIMGConfig => {1}(): index: {0} is out of range", index, operation));
    else if (!m_configs[index])
        Console::LogError(Format("UIMGConfig => {1}(): config[{0}] is null", index, operation));
    else
        return true;
    return false;
}

// Unlike the calls for one index, this passes over a null config without logging it.
void UIMGConfigContent::RunOnAll(Operation operation) {
    for (int i = 0; i < std::ssize(m_configs); ++i)
        WithConfig(i, operation);
}

} // namespace Vesk
