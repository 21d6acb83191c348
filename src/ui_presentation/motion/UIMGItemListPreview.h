#pragma once

#include "ui_presentation/motion/UIMGComBase.h"

namespace Vesk {

/// The play list: starts config players and clip players all at once, or one after another with a fixed gap.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGItemListPreview final : public UIMGComBase {
public:
    enum class SCRIPT_CLASS() AnimType { Config, Animation, Timeline };

    UIMGItemListPreview() { SkipFrameCalls(); }

    /// Set-up data that only the screen's script reads.
    Ref<SceneObject> m_itemTemplate;
    Ref<Transform> m_container;
    bool m_playOnAwake = false;
    bool m_playTimeline = false;
    int m_initNum = 0;
    std::vector<Ref<SceneObject>> m_itemList;

    /// Whether the default kind of item is `Animation`, and not `Config`.
    bool m_playAnimation = false;
    /// The gap after each item, in seconds of game time. With a negative one the list neither plays nor finishes.
    float m_delayTime = 0;
    std::vector<Ref<UIMGComBase>> m_playList;

    /// Appends the object's player of that AnimType, or of the default kind for 99. Timelines are not taken.
    void AddToPlayList(const Ref<SceneObject>& object, int animType);
    void ClearPlayList();

    /// Finishes once the last gap has passed, however long the items themselves move.
    void ExcutePlayList();
    void StopList();
    void ResetListStatus(bool callOnFinish);
    void SkipListStatus(bool callOnFinish);

    /// Replaces the callback.
    void AddFinishCallback(Action callback) { _onFinished = std::move(callback); }
    void ClearOnFinish() { _onFinished = nullptr; }

private:
    /// Calls the one of the two that fits on each item.
    template <class OnConfigs, class OnClip>
    void ForEachPlayer(OnConfigs onConfigs, OnClip onClip);

    void PlayList();
    Routine PlayInTurn();
    void Finish() const;

    Action _onFinished;
};

} // namespace Vesk
