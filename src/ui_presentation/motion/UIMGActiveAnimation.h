#pragma once

#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"

namespace Vesk {

enum class SCRIPT_CLASS("Brenn.BrennEngine.UI") Direction { Reverse = -1, Toggle = 0, Forward = 1 };

/// What a play does about an inactive object. Only `EnableThenPlay` plays.
enum class SCRIPT_CLASS("Brenn.BrennEngine.UI") EnableCondition { DoNothing, EnableThenPlay, IgnoreDisabledState };

/// The stepper: moves a clip of a ClipAnimation, or a state of an animator, by hand in either direction. A play enables
/// it, and it disables itself at the clip's end. An empty clip name means the default clip.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGActiveAnimation final : public Component {
public:
    Ref<ClipAnimation> m_Animation;
    TRANSIENT Direction m_LastDirection = Direction::Toggle;
    /// Only content assigns one.
    Ref<Animator> m_Animator;
    TRANSIENT std::string m_Clip;
    TRANSIENT bool m_isLoop = false;
    /// Called once when a play that does not loop reaches its end.
    TRANSIENT Action onFinished;
    /// Whether that call is owed.
    TRANSIENT bool m_Notify = false;
    bool useUnscaleTime = true;
    /// Takes the default clip up at `cacheStateTime` when enabled again.
    bool disableContinue = false;
    TRANSIENT float cacheStateTime = 0;

    /// The animator's normalised time, within 0 to 1.
    PROPERTY float playbackTime() const;
    PROPERTY bool isPlaying() const;

    /// Plays from where the clip stands, or from its start if it stands at its end.
    void Play(std::string clipName, Direction direction);
    void Play(const Ref<ClipAnimation>& animation, std::string clipName, Direction direction, EnableCondition condition,
              bool loop);

    /// Jumps to the end and ends a loop. The call that is owed still comes at the next step.
    void Stop();
    /// Moves the time of the current clip, or of all clips, to the end; that shows at the next step.
    void Skip();
    void SkipAni();
    /// These move all clips to their start, or their end, and show that.
    void ResetAni();
    void Finish();

    /// These show a clip's start, or its end, and leave it stopped.
    void ResetStatus(const Ref<ClipAnimation>& animation, bool callOnFinish, std::string clipName, Direction direction);
    void SkipStatus(const Ref<ClipAnimation>& animation, bool callOnFinish, std::string clipName, Direction direction);

    void ReStoreAnimState();
    bool GetActive(const Ref<SceneObject>& object) const { return object && object->activeInHierarchy(); }

private:
    enum class Edge { Start, End };

    void OnEnable() override;
    void Update() override;

    void PlayClips(const std::string& clipName, Direction direction);
    void PlayAnimator(const std::string& clipName, Direction direction);
    /// These say whether the play goes on.
    bool StepClips(float seconds);
    bool StepAnimator(float seconds);

    void MoveTo(ClipState& state, Edge edge) const;
    void MoveAllTo(Edge edge);
    void Settle(Edge edge, bool callOnFinish, std::string clipName, Direction direction);
    void Sample();
};

} // namespace Vesk
