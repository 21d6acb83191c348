#include "ui_presentation/motion/UIMGTLConfigPlayer.h"

#include "platform/assets/Resources.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneManager.h"

#include <utility>

namespace Vesk {

void UIMGTLConfigPlayer::RecordStatus() {
    FindSystem();
    if (m_MGSystem && !targets.empty())
        m_MGSystem->AddElementData(targets.front());
}

void UIMGTLConfigPlayer::ResetStatus() {
    FindSystem();
    for (const auto& [path, config] : configDict)
        if (config)
            config->Stop({});

    const Ref<Transform> target = UIMGConfig::FirstOf(targets);
    if (const auto data = target && m_MGSystem ? m_MGSystem->GetElementData(target->GetInstanceID()) : nullptr) {
        target->setLocalPosition(data->position);
        target->setLocalScale(data->scale);
        target->setLocalRotation(data->rotation);
    }
}

void UIMGTLConfigPlayer::Play(const std::string& path) {
    if (!configDict.contains(path)) {
        // Said once, as the empty result is kept: a path that the content got wrong would otherwise play nothing in
        // silence.
        const Ref<UIMGConfig> loaded = LoadConfig(path);
        if (!loaded)
            Console::LogError(Format("UIMGTLConfigPlayer => {0} has no config {1}", owner().name(), path));
        configDict[path] = loaded;
    }
    if (const Ref<UIMGConfig> config = configDict[path])
        config->Play(targets);
}

Ref<UIMGConfig> UIMGTLConfigPlayer::LoadConfig(const std::string& path) const {
    return Resources::Load<UIMGConfig>(path);
}

void UIMGTLConfigPlayer::Awake() {
    // A keeper that a call before the wake did not find may have come since.
    _isSystemSought = false;
    FindSystem();
}

void UIMGTLConfigPlayer::FindSystem() {
    // Scripts set a screen up before they show it, and a player under a hidden parent has not woken yet: sought only
    // at wake, the pose it was asked to record was dropped, and the reset left its target where it had moved.
    if (std::exchange(_isSystemSought, true) || m_MGSystem)
        return;
    if (const auto systems = SceneManager::FindComponents(&TypeOf<UIMGSystem>()); !systems.empty())
        m_MGSystem = As<UIMGSystem>(systems.front());
}

} // namespace Vesk
