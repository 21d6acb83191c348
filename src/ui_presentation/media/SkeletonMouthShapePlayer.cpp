#include "ui_presentation/media/SkeletonMouthShapePlayer.h"

#include "core/logging/ZLogger.h"
#include "platform/object/Error.h"
#include "ui_presentation/media/LipSyncInfoLoadHelper.h"

namespace Vesk {

void SkeletonMouthShapePlayer::PlayMouthShape(const Ref<VoiceEventInstance>& eventIns, const std::string& packageName,
                                              const std::string& voiceName, const std::string& lipAniName,
                                              const std::optional<std::string>& muteAniName) {
    const Ref<LipSyncInfoLoadHelper> helper = LipSyncInfoLoadHelper::Instance();
    if (!helper->IsInfoPackageLoaded(packageName)) {
        _isPlayingMouthShape = false;
        return;
    }
    _eventIns = eventIns;
    _lipAniName = lipAniName;
    _muteAniName = muteAniName.value_or(SkeletonAnimationState::EmptyAnimationName);
    std::optional<std::vector<int>> intervals = helper->GetSkeletonLipSyncInfo(packageName, voiceName);
    _isPlayingMouthShape = intervals.has_value();
    _voiceInterval = std::move(intervals).value_or(std::vector<int>());
}

void SkeletonMouthShapePlayer::StopMouthShape() {
    _isPlayingMouthShape = false;
    _voiceInterval.clear();
    _lipAniName.clear();
}

void SkeletonMouthShapePlayer::OnEnable() {
    _sg = GetComponent<SkeletonGraphic>();
}

void SkeletonMouthShapePlayer::OnDisable() {
    StopMouthShape();
}

bool SkeletonMouthShapePlayer::IsSpeaking(int position) const {
    // A trailing start without its end counts for nothing.
    for (size_t i = 0; i + 1 < _voiceInterval.size(); i += 2)
        if (_voiceInterval[i] <= position && position <= _voiceInterval[i + 1])
            return true;
    return false;
}

void SkeletonMouthShapePlayer::Update() {
    if (!_isPlayingMouthShape || !_eventIns)
        return;
    // A skeleton added after this player, or in place of one that was removed, is only found here.
    if (!_sg)
        _sg = GetComponent<SkeletonGraphic>();
    if (!_sg)
        return;
    const Ref<SkeletonAnimationState> state = _sg->AnimationState();
    try {
        // A line released by the sound middleware is over as well: the player would otherwise wait for it for good.
        PlaybackState playback = PlaybackState::Playing;
        const bool isOver = !_eventIns->getPlaybackState(playback) || playback == PlaybackState::Stopped ||
                            playback == PlaybackState::Stopping;
        if (_eventIns->isValid()) {
            const Ref<TrackEntry> current = state->GetCurrent(lipAniTrackIndex);
            if (IsSpeaking(_eventIns->getTimelinePosition())) {
                if (!current || current->animationName() != _lipAniName)
                    state->SetAnimation(lipAniTrackIndex, _lipAniName, true);
            } else if (current && current->animationName() != _muteAniName) {
                state->SetEmptyAnimation(lipAniTrackIndex, MuteMixDuration);
            }
        }
        if (!isOver)
            return;
        // The mouth animation loops: left on the track by a line that was cut short, or whose times run past its
        // sound, it would go on talking in silence. Any other pose stays.
        const Ref<TrackEntry> last = state->GetCurrent(lipAniTrackIndex);
        if (last && last->animationName() == _lipAniName)
            state->SetEmptyAnimation(lipAniTrackIndex, MuteMixDuration);
    } catch (const Error& error) {
        // A mouth animation or track that the skeleton lacks would fail in every frame, and the player would never
        // see the line end.
        ZLogger::Warning("[SkeletonMouthShapePlayer] the mouth stops: {0}", error.what());
    }
    _isPlayingMouthShape = false;
}

} // namespace Vesk
