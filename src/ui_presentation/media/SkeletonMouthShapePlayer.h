#pragma once

#include "platform/animation/SkeletonGraphic.h"
#include "platform/media/VoiceEvent.h"

namespace Vesk {

/// Moves a skeleton's mouth while a voice line plays: on one track of the skeleton graphic beside it, the mouth
/// animation loops through the line's speaking intervals and the track empties between them. The intervals come from
/// a loaded lip-sync package. It stops at the end of the line, a stop or a release included: a mouth that still speaks
/// then closes, and any other pose stays.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") SkeletonMouthShapePlayer final : public Component {
public:
    static constexpr float MuteMixDuration = 0.2f;

    int lipAniTrackIndex = 2;

    /// Runs only when the package is loaded and knows the voice. A null `muteAniName` is the empty animation's name.
    void PlayMouthShape(const Ref<VoiceEventInstance>& eventIns, const std::string& packageName,
                        const std::string& voiceName, const std::string& lipAniName,
                        const std::optional<std::string>& muteAniName);
    void StopMouthShape();

    PROPERTY bool isPlayingMouthShape() const { return _isPlayingMouthShape; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool IsSpeaking(int position) const;

    Ref<SkeletonGraphic> _sg;
    bool _isPlayingMouthShape = false;
    Ref<VoiceEventInstance> _eventIns;
    std::string _lipAniName;
    std::string _muteAniName;
    std::vector<int> _voiceInterval;
};

} // namespace Vesk
