#include "ui_presentation/motion/UIMGConfigPlayer.h"

#include <utility>

namespace Vesk {

void UIMGConfigPlayer::Play() {
    const Ref self(this);
    EnsureContents();
    if (owner().activeInHierarchy())
        ForEachLive(contentList, [](UIMGConfigContent& content) { content.Play(); });
}

void UIMGConfigPlayer::PlayAnimations() {
    const Ref self(this);
    if (owner().activeInHierarchy())
        ForEachLive(animationList, &UIMGPlayAnimation::Play);
}

void UIMGConfigPlayer::Stop() {
    TakeContentsOnce();
    tweens.clear();
    ForEachLive(contentList, [](UIMGConfigContent& content) { content.Stop(); });
}

void UIMGConfigPlayer::ResetContentStatus() {
    TakeContentsOnce();
    ForEachLive(contentList, [](UIMGConfigContent& content) { content.ResetConfigStatus(); });
}

void UIMGConfigPlayer::SkipContentStatus() {
    TakeContentsOnce();
    ForEachLive(contentList, [](UIMGConfigContent& content) { content.Skip(); });
}

void UIMGConfigPlayer::ResetAnimStatus() {
    const Ref self(this);
    ForEachLive(animationList, [](UIMGPlayAnimation& player) { player.ResetAniStatus(false); });
}

void UIMGConfigPlayer::SkipAnims() {
    ForEachLive(animationList, &UIMGPlayAnimation::SkipAni);
}

void UIMGConfigPlayer::Skip() {
    SkipContentStatus();
    SkipAnims();
}

void UIMGConfigPlayer::Start() {
    if (playOnAwake)
        Play();
}

void UIMGConfigPlayer::EnsureContents() {
    if (contentList.empty())
        RefreshContentList();
}

void UIMGConfigPlayer::TakeContentsOnce() {
    // Scripts set a screen up before they show it, and a player under a hidden parent has not woken yet: its list was
    // still empty then, and a skip or reset left the contents as they were.
    if (!std::exchange(_areContentsTaken, true))
        EnsureContents();
}

} // namespace Vesk
