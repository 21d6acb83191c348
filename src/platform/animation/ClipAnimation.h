#pragma once

#include "platform/animation/PlayerComponent.h"
#include "platform/animation/Pose.h"

namespace Vesk {

/// Where one clip of a ClipAnimation stands.
class SCRIPT_CLASS("Stage") ClipState final : public Object {
public:
    NO_SCRIPT explicit ClipState(Ref<AnimationClip> clip) : clip(std::move(clip)) {}

    PROPERTY const std::string& name() const { return clip->name(); }
    PROPERTY float length() const { return clip->length(); }
    PROPERTY float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    PROPERTY void setNormalizedTime(float fraction) { time = fraction * length(); }
    PROPERTY bool isPlaying() const { return _isPlaying; }

    const Ref<AnimationClip> clip;
    float time = 0;
    float speed = 1;

private:
    friend class ClipAnimation;

    bool _isPlaying = false;
};

/// Plays one clip at a time on its object, by name and without a controller. Disabling it only stops its clock: every
/// operation still works, for a caller that moves the states' times itself.
class SCRIPT_CLASS("Stage") ClipAnimation final : public PlayerComponent {
public:
    ClipAnimation() : PlayerComponent(Turn::Clips) {}

    /// The default clip, which need not be among `clips`.
    Ref<AnimationClip> clip;
    std::vector<Ref<AnimationClip>> clips;
    /// Plays the default clip whenever the component is enabled.
    bool playAutomatically = true;

    /// The empty name is the default clip's. None when there is no such clip.
    Ref<ClipState> GetState(std::string_view name = {});
    /// A state for each clip.
    PROPERTY const std::vector<Ref<ClipState>>& states();

    /// Plays from the state's time and stops the others. False, with nothing changed, when there is no such clip.
    bool Play(std::string_view name = {});
    bool IsPlaying(std::string_view name);
    PROPERTY bool isPlaying() const;
    /// Rewinds every state, and leaves the objects as they were last sampled.
    void Stop();
    /// Puts the objects where the playing state's time says.
    void Sample();

private:
    void OnEnable() override;
    void OnDestroy() override { _pose.Clear(); }
    void Advance() override;

    std::vector<Ref<ClipState>> _states;
    Pose _pose;
};

} // namespace Vesk
