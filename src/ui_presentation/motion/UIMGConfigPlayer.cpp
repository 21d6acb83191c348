#include "ui_presentation/motion/UIMGConfigPlayer.h"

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
    tweens.clear();
    ForEachLive(contentList, [](UIMGConfigContent& content) { content.Stop(); });
}

void UIMGConfigPlayer::ResetContentStatus() {
    ForEachLive(contentList, [](UIMGConfigContent& content) { content.ResetConfigStatus(); });
}

void UIMGConfigPlayer::SkipContentStatus() {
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

} // namespace Vesk
