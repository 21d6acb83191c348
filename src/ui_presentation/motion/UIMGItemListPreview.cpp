/*
 * Keeps a list of players and starts, stops, resets or skips them together, or starts them one by
 * one from a coroutine. Calls on an item go through one dispatch, which picks the function by the
 * item's actual type. Both ways of starting end in the finish callback, and a new start first
 * cancels a sequence that is still waiting.
 */
#include "ui_presentation/motion/UIMGItemListPreview.h"

#include "platform/object/Console.h"
#include "ui_presentation/motion/UIMGConfigPlayer.h"

namespace Vesk {

namespace {

constexpr int DefaultKind = 99;

template <class OnConfigs, class OnClip>
void Dispatch(UIMGComBase& item, OnConfigs onConfigs, OnClip onClip) {
    if (auto* configs = dynamic_cast<UIMGConfigPlayer*>(&item))
        std::invoke(onConfigs, *configs);
    else if (auto* clip = dynamic_cast<UIMGPlayAnimation*>(&item))
        std::invoke(onClip, *clip);
}

} // namespace

template <class OnConfigs, class OnClip>
void UIMGItemListPreview::ForEachPlayer(OnConfigs onConfigs, OnClip onClip) {
    // Holds this object through the loop, as a callback may drop the last other reference to it.
    const Ref self(this);
    // A skip or reset may call an item's finish callback, a script's: one that raises is logged, so that the items
    // after it are not left where they stood.
    ForEachLive(m_playList, [&](UIMGComBase& item) { Guarded([&] { Dispatch(item, onConfigs, onClip); }); });
}

void UIMGItemListPreview::AddToPlayList(const Ref<SceneObject>& object, int animType) {
    if (!object)
        return;
    const AnimType defaultKind = m_playAnimation ? AnimType::Animation : AnimType::Config;
    const AnimType kind = animType == DefaultKind ? defaultKind : static_cast<AnimType>(animType);

    Ref<UIMGComBase> player;
    if (kind == AnimType::Animation)
        player = object->GetComponent<UIMGPlayAnimation>();
    else if (kind == AnimType::Config)
        player = object->GetComponent<UIMGConfigPlayer>();
    if (player)
        m_playList.push_back(player);
}

void UIMGItemListPreview::ClearPlayList() {
    const Ref self(this);
    // The sequence has to go before the list does: left waiting, it would wake to an empty list
    // and still call the finish callback.
    StopAllCoroutines();
    StopList();
    m_playList.clear();
}

void UIMGItemListPreview::ExcutePlayList() {
    StopAllCoroutines();
    // An empty list takes this branch whatever the gap, so it finishes at once.
    if (m_playList.empty() || m_delayTime == 0)
        PlayList();
    else if (m_delayTime > 0)
        StartCoroutine(PlayInTurn());
}

void UIMGItemListPreview::StopList() {
    ForEachPlayer(&UIMGConfigPlayer::Stop, &UIMGPlayAnimation::Stop);
}

void UIMGItemListPreview::ResetListStatus(bool callOnFinish) {
    ForEachPlayer(&UIMGConfigPlayer::ResetContentStatus,
                  [&](UIMGPlayAnimation& clip) { clip.ResetAniStatus(callOnFinish); });
}

void UIMGItemListPreview::SkipListStatus(bool callOnFinish) {
    ForEachPlayer(&UIMGConfigPlayer::SkipContentStatus,
                  [&](UIMGPlayAnimation& clip) { clip.SkipAniStatus(callOnFinish); });
}

void UIMGItemListPreview::PlayList() {
    const Ref self(this);
    ForEachPlayer(&UIMGConfigPlayer::Play, &UIMGPlayAnimation::Play);
    Finish();
}

Routine UIMGItemListPreview::PlayInTurn() {
    // The size is read anew each round, so an item appended during a wait still gets its turn.
    // Three items with a gap of 0.5 start at 0, 0.5 and 1 second, and the list finishes at 1.5.
    for (size_t i = 0; i < m_playList.size(); ++i) {
        if (const Ref<UIMGComBase> item = m_playList[i])
            Dispatch(*item, &UIMGConfigPlayer::Play, &UIMGPlayAnimation::Play);
        co_await WaitSeconds{m_delayTime};
    }
    Finish();
}

void UIMGItemListPreview::Finish() const {
    if (_onFinished)
        _onFinished();
}

} // namespace Vesk
