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
    if (!_isPlayingMouthShape || !_sg || !_eventIns || !_eventIns->isValid())
        return;
    const Ref<SkeletonAnimationState> state = _sg->AnimationState();
    try {
        const Ref<TrackEntry> current = state->GetCurrent(lipAniTrackIndex);
        if (IsSpeaking(_eventIns->getTimelinePosition())) {
            if (!current || current->animationName() != _lipAniName)
                state->SetAnimation(lipAniTrackIndex, _lipAniName, true);
        } else if (current && current->animationName() != _muteAniName) {
            state->SetEmptyAnimation(lipAniTrackIndex, MuteMixDuration);
        }
    } catch (const Error& error) {
        // A mouth animation or track that the skeleton lacks would fail in every frame, and the player would never
        // see the line end.
        ZLogger::Warning("[SkeletonMouthShapePlayer] the mouth stops: {0}", error.what());
        _isPlayingMouthShape = false;
        return;
    }
    PlaybackState playback = PlaybackState::Playing;
    if (_eventIns->getPlaybackState(playback) &&
        (playback == PlaybackState::Stopped || playback == PlaybackState::Stopping))
        _isPlayingMouthShape = false;
}

} // namespace Vesk
