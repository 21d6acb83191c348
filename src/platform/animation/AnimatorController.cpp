/*
 * Turns states and transitions that refer to each other by name into nodes with hashes and
 * indices, on which the Animator runs. The constructor calls OnFieldsLoaded as well, which hashes
 * the parameters first, then builds a node for each state and last resolves the exits. A name that
 * is not found throws there, so the Animator can follow the indices without checking them.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/Animator.h"
#include "platform/io/Binary.h"
#include "platform/object/Format.h"

namespace Vesk {

AnimatorController::AnimatorController(std::vector<AnimatorParameter> parameters, std::vector<AnimatorState> states,
                                       std::vector<AnimatorTransition> anyStateTransitions)
    : _parameters(std::move(parameters)), _states(std::move(states)),
      _anyStateTransitions(std::move(anyStateTransitions)) {
    OnFieldsLoaded();
}

std::vector<Ref<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<Ref<AnimationClip>> clips;
    for (const Node& node : _nodes)
        for (const BlendPoint& point : node.points)
            if (point.clip && !Contains(clips, point.clip))
                clips.push_back(point.clip);
    return clips;
}

void AnimatorController::OnFieldsLoaded() {
    _parameterHashes.clear();
    for (const AnimatorParameter& parameter : _parameters)
        _parameterHashes.push_back(Animator::StringToHash(parameter.name));

    _nodes.clear();
    for (const AnimatorState& state : _states) {
        // A state without a blend becomes a blend of one point, so playing it needs no separate
        // case. The points are a copy, and sorting them leaves the stored state as it was listed.
        std::vector<BlendPoint> points = state.blend.empty() ? std::vector<BlendPoint>{{state.clip}} : state.blend;
        std::ranges::stable_sort(points, {}, &BlendPoint::threshold);
        _nodes.push_back({Animator::StringToHash(state.name),
                          Animator::StringToHash("Base Layer." + state.name),
                          state.speed,
                          RequireParameter(state.blendParameter),
                          std::move(points),
                          {}});
    }

    // A second pass, since an exit may lead to a later state and FindState searches the finished
    // nodes. The any-state exits go in first and so win over the state's own. One that leads to
    // this same state is left out, or it would enter the state again and again while its condition
    // held.
    for (size_t i = 0; i < _states.size(); ++i) {
        for (const AnimatorTransition& transition : _anyStateTransitions)
            if (transition.to != _states[i].name)
                _nodes[i].exits.push_back(Resolve(transition));
        for (const AnimatorTransition& transition : _states[i].transitions)
            _nodes[i].exits.push_back(Resolve(transition));
    }
}

int AnimatorController::FindState(int hash) const {
    for (int i = 0; i < std::ssize(_nodes); ++i)
        if (_nodes[i].fullPathHash == hash || _nodes[i].shortNameHash == hash)
            return i;
    return None;
}

int AnimatorController::FindParameter(int hash) const {
    const auto found = std::ranges::find(_parameterHashes, hash);
    return found == _parameterHashes.end() ? None : static_cast<int>(found - _parameterHashes.begin());
}

int AnimatorController::RequireParameter(const std::string& name) const {
    const int index = FindParameter(Animator::StringToHash(name));
    // An empty name is allowed and gives None, which means no condition for a transition and a
    // blend value of 0 for a state.
    if (index == None && !name.empty())
        throw DataError(Format("there is no parameter \"{0}\"", name));
    return index;
}

AnimatorController::Exit AnimatorController::Resolve(const AnimatorTransition& transition) const {
    const int state = FindState(Animator::StringToHash(transition.to));
    if (state == None)
        throw DataError(Format("there is no state \"{0}\"", transition.to));
    return {state, RequireParameter(transition.parameter), transition.equals, transition.exitTime, transition.duration};
}

} // namespace Vesk
