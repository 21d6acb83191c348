#pragma once

#include "platform/animation/AnimationClip.h"

namespace Vesk {

/// A way from one state to another. It is taken when both its condition and its exit time, where it has them, are met.
struct SCRIPT_CLASS("Stage") AnimatorTransition {
    std::string to;
    /// The parameter that must equal `equals`, or the trigger that must be set; empty for no condition.
    std::string parameter;
    int equals = 1;
    /// The normalised time that the state must have reached.
    std::optional<float> exitTime;
    /// Of the cross-fade, in seconds.
    float duration = 0;
};

/// A clip of a blend, which plays alone when the blend's parameter is at `threshold`.
struct SCRIPT_CLASS("Stage") BlendPoint {
    Ref<AnimationClip> clip;
    float threshold = 0;
};

/// Plays `clip`, or else a mix of the two points of `blend` that lie around the value of `blendParameter`.
struct SCRIPT_CLASS("Stage") AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;
    std::string blendParameter;
    std::vector<BlendPoint> blend;
    float speed = 1;
    /// The first that can be taken wins.
    std::vector<AnimatorTransition> transitions;
};

struct SCRIPT_CLASS("Stage") AnimatorParameter {
    std::string name;
    float value = 0;
    /// A trigger is cleared by the transition that it causes.
    bool isTrigger = false;
};

/// The states that an Animator moves through, on the one layer "Base Layer". The first is the default state.
class SCRIPT_CLASS("Stage") AnimatorController final : public Asset {
public:
    AnimatorController() = default;
    /// Throws DataError when a name leads nowhere, as loading does.
    NO_SCRIPT AnimatorController(std::vector<AnimatorParameter> parameters, std::vector<AnimatorState> states,
                                 std::vector<AnimatorTransition> anyStateTransitions = {});

    /// Each clip once.
    PROPERTY std::vector<Ref<AnimationClip>> animationClips() const;

    NO_SCRIPT void OnFieldsLoaded() override;

private:
    friend class Animator;

    static constexpr int None = -1;

    /// A transition with its names looked up.
    struct Exit {
        int state;
        int parameter;
        int equals;
        std::optional<float> time;
        float duration;
    };

    struct Node {
        int shortNameHash;
        int fullPathHash;
        float speed;
        int blendParameter;
        /// Never empty, and in the order of their thresholds.
        std::vector<BlendPoint> points;
        std::vector<Exit> exits;
    };

    /// By either hash.
    int FindState(int hash) const;
    int FindParameter(int hash) const;
    int RequireParameter(const std::string& name) const;
    Exit Resolve(const AnimatorTransition& transition) const;

    STORED std::vector<AnimatorParameter> _parameters;
    STORED std::vector<AnimatorState> _states;
    /// These lead from every other state, and come before a state's own.
    STORED std::vector<AnimatorTransition> _anyStateTransitions;

    std::vector<Node> _nodes;
    std::vector<int> _parameterHashes;
};

} // namespace Vesk
