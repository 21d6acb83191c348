#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/animation/PlayerComponent.h"
#include "platform/animation/Pose.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

enum class SCRIPT_CLASS("Stage") AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

/// A state as it stood when it was asked for. All zeros when there is none.
struct SCRIPT_CLASS("Stage") AnimatorStateInfo {
    /// Of "Base Layer." followed by the name.
    int fullPathHash = 0;
    int shortNameHash = 0;
    /// How many runs have been played; it goes on growing past the end of a state that does not loop.
    float normalizedTime = 0;
    /// Of one run, in seconds.
    float length = 0;
    bool loop = false;

    bool IsName(std::string_view name) const;
};

/// Runs a controller's states on its object and those below it. There is one layer, whose index is 0.
///
/// During a cross-fade the state that is being left is still the current one, and no further transition starts.
/// Deactivating the object returns to the default state; parameters keep their values until the controller changes.
class SCRIPT_CLASS("Stage") Animator final : public PlayerComponent {
public:
    Animator() : PlayerComponent(Turn::Clips) {}

    /// The hash of state and parameter names: the same on every device, and 0 for the empty name.
    static int StringToHash(std::string_view name);

    /// Setting it puts the animated objects back as they were, and starts afresh.
    PROPERTY const Ref<AnimatorController>& controller() const { return _controller; }
    PROPERTY void setController(const Ref<AnimatorController>& controller);

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// Whether an unknown state or parameter is logged. Either way it is ignored.
    bool logWarnings = true;
    /// Hints that no player here acts on: objects are animated whether seen or not, and only by the clips' curves.
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool applyRootMotion = false;

    void SetFloat(std::string_view name, float value) { SetParameter(name, value); }
    void SetInteger(std::string_view name, int value) { SetParameter(name, value); }
    void SetTrigger(std::string_view name) { SetParameter(name, 1); }
    float GetFloat(std::string_view name) const { return static_cast<float>(GetParameter(name)); }
    int GetInteger(std::string_view name) const { return Mathf::ToInt(GetParameter(name)); }

    /// A state goes by its name or its full path, or by the hash of either.
    bool HasState(int layer, int stateHash) const;
    /// Jumps into a state, which is current at once and shows at the next update. The hash 0 means the current state.
    void Play(int stateHash, int layer = 0, float normalizedTime = 0);
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0) {
        Play(StringToHash(state), layer, normalizedTime);
    }

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const { return Describe(layer, _current); }
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const { return Describe(layer, _next); }
    bool IsInTransition(int layer = 0) const { return layer == 0 && _next.state != AnimatorController::None; }

    /// Advances by hand, also backwards, and poses the objects. One call starts at most one transition.
    SCRIPT_NAME("Update") void Step(float seconds);

    NO_SCRIPT void OnFieldsLoaded() override { Restart(); }

private:
    struct Playback {
        int state = AnimatorController::None;
        double normalizedTime = 0;
    };

    /// The two clips that a state plays, and the weight of the second.
    struct Mix {
        const Ref<AnimationClip>& first;
        const Ref<AnimationClip>& second;
        float share;

        float length() const;
    };

    void OnDisable() override;
    void OnDestroy() override { _pose.Clear(); }
    void Advance() override;

    void Restart();
    void EnterDefaultState();
    void SetParameter(std::string_view name, double value);
    double GetParameter(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    AnimatorStateInfo Describe(int layer, const Playback& playback) const;
    Mix MixOf(const Playback& playback) const;
    void MoveOn(Playback& playback, float seconds) const;
    void StartTransition();
    void AddToPose(const Playback& playback, float weight);

    STORED Ref<AnimatorController> _controller;
    std::vector<double> _parameters;
    Playback _current;
    Playback _next;
    float _fadeTime = 0;
    float _fadeDuration = 0;
    Pose _pose;
};

} // namespace Vesk
