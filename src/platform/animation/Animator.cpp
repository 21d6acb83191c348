/*
 * Moves a controller's states on in time and turns them into one weighted pose. In each frame
 * Advance picks the clock and calls Step, which moves the current playback on, starts or continues
 * a cross-fade, and adds the clips of one or two states to the pose before applying it. Playbacks
 * and parameters are indexed as in the controller's own tables, so Restart has to rebuild both
 * when the controller changes. Play and the parameter setters only change this state; the objects
 * follow at the next step.
 */
#include "platform/animation/Animator.h"

#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a. Scripts and content may store these numbers, so it cannot change.
    uint32_t hash = 2166136261u;
    // Through uint8_t, because char is signed on some platforms, where a byte above 127 would set
    // the upper bits too and change the hash. The result can be negative: "a" gives -468965076.
    for (const char letter : name)
        hash = (hash ^ static_cast<uint8_t>(letter)) * 16777619u;
    return name.empty() ? 0 : static_cast<int>(hash);
}

void Animator::setController(const Ref<AnimatorController>& controller) {
    const Ref self(this);
    _controller = controller;
    Restart();
    // The old pose is moved out and applied with nothing newly added, which restores what it
    // drove, while the member is already empty for the new controller.
    std::exchange(_pose, {}).Apply(Pose::Leftovers::Restore);
}

void Animator::Restart() {
    _parameters.clear();
    if (_controller)
        for (const AnimatorParameter& parameter : _controller->_parameters)
            _parameters.push_back(parameter.value);
    EnterDefaultState();
}

void Animator::EnterDefaultState() {
    _current = _next = {};
    if (_controller && !_controller->_nodes.empty())
        _current.state = 0;
}

void Animator::OnDisable() {
    // Disabling only the component keeps the playback where it stands; the reset is for an object
    // that is inactive, itself or through a parent.
    if (!owner().activeInHierarchy())
        EnterDefaultState();
}

int Animator::FindParameter(std::string_view name) const {
    const int index = _controller ? _controller->FindParameter(StringToHash(name)) : AnimatorController::None;
    if (index == AnimatorController::None && logWarnings)
        Console::LogWarning(Format("The animator of {0} has no parameter \"{1}\"", this->name(), name));
    return index;
}

void Animator::SetParameter(std::string_view name, double value) {
    if (const int index = FindParameter(name); index != AnimatorController::None)
        _parameters[index] = value;
}

double Animator::GetParameter(std::string_view name) const {
    const int index = FindParameter(name);
    return index == AnimatorController::None ? 0 : _parameters[index];
}

bool Animator::HasState(int layer, int stateHash) const {
    return layer == 0 && _controller && _controller->FindState(stateHash) != AnimatorController::None;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (stateHash != 0 && !HasState(layer, stateHash)) {
        if (logWarnings)
            Console::LogWarning(Format("The animator of {0} has no state {1} on layer {2}", name(), stateHash, layer));
        return;
    }
    _current = {stateHash == 0 ? _current.state : _controller->FindState(stateHash), normalizedTime};
    _next = {};
}

float Animator::Mix::length() const {
    // A state that plays nothing still has a time for its exits to wait for.
    const auto lengthOf = [](const Ref<AnimationClip>& clip) {
        return clip && clip->length() > 0 ? clip->length() : 1;
    };
    return Mathf::Lerp(lengthOf(first), lengthOf(second), share);
}

Animator::Mix Animator::MixOf(const Playback& playback) const {
    const AnimatorController::Node& node = _controller->_nodes[playback.state];
    const float value =
        node.blendParameter == AnimatorController::None ? 0 : static_cast<float>(_parameters[node.blendParameter]);
    // Stops at the first threshold that is not below the value, or at the last point. With
    // thresholds 0, 1 and 2 and a value of 1.5 that is index 2, so the points at 1 and 2 are mixed
    // half and half. At index 0 both ends are the same point.
    size_t upper = 0;
    while (upper + 1 < node.points.size() && node.points[upper].threshold < value)
        ++upper;
    const BlendPoint& low = node.points[upper > 0 ? upper - 1 : 0];
    const BlendPoint& high = node.points[upper];
    return {low.clip, high.clip, Mathf::InverseLerp(low.threshold, high.threshold, value)};
}

AnimatorStateInfo Animator::Describe(int layer, const Playback& playback) const {
    if (layer != 0 || !_controller || playback.state == AnimatorController::None)
        return {};
    const AnimatorController::Node& node = _controller->_nodes[playback.state];
    const Mix mix = MixOf(playback);
    return {node.fullPathHash, node.shortNameHash, static_cast<float>(playback.normalizedTime), mix.length(),
            mix.first && mix.first->isLooping()};
}

void Animator::Advance() {
    Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Step(float seconds) {
    if (!_controller || _current.state == AnimatorController::None)
        return;
    const Ref self(this);
    // A NaN or an infinity would stay in the playback time for good, so such a step counts as 0
    // and still poses the objects.
    seconds = std::isfinite(seconds * speed) ? seconds * speed : 0;

    MoveOn(_current, seconds);
    if (IsInTransition()) {
        MoveOn(_next, seconds);
        // Absolute, so that a cross-fade also completes when stepping backwards.
        _fadeTime += std::abs(seconds);
    } else {
        StartTransition();
    }
    // A duration of 0 is met in the very step that starts the transition, so the new state shows
    // at once. Past this point a transition has a duration above 0, which the division below
    // needs.
    if (IsInTransition() && _fadeTime >= _fadeDuration)
        _current = std::exchange(_next, {});

    const float fade = IsInTransition() ? _fadeTime / _fadeDuration : 0;
    AddToPose(_current, 1 - fade);
    if (IsInTransition())
        AddToPose(_next, fade);
    _pose.Apply(Pose::Leftovers::Restore);
}

void Animator::MoveOn(Playback& playback, float seconds) const {
    playback.normalizedTime +=
        static_cast<double>(seconds) * _controller->_nodes[playback.state].speed / MixOf(playback).length();
}

void Animator::StartTransition() {
    for (const AnimatorController::Exit& exit : _controller->_nodes[_current.state].exits) {
        const bool hasCondition = exit.parameter != AnimatorController::None;
        // The normalised time keeps growing over the loops, so an exit time of 0.9 is still met at
        // 2.1.
        if ((exit.time && _current.normalizedTime < *exit.time) ||
            (hasCondition && _parameters[exit.parameter] != exit.equals))
            continue;
        if (hasCondition && _controller->_parameters[exit.parameter].isTrigger)
            _parameters[exit.parameter] = 0;
        _next = {exit.state, 0};
        _fadeTime = 0;
        _fadeDuration = exit.duration;
        return;
    }
}

void Animator::AddToPose(const Playback& playback, float weight) {
    const auto add = [&](const Ref<AnimationClip>& clip, float share) {
        if (!clip)
            return;
        // Dropping pairs of whole runs keeps a float exact enough after hours, and a ping-pong in its direction.
        const double runs = clip->isLooping() ? std::fmod(playback.normalizedTime, 2) : playback.normalizedTime;
        // Each clip is scaled by its own length, which keeps a blend in phase: after 0.5 runs a
        // clip of 1 second is at 0.5 and one of 2 seconds at 1.
        _pose.Add(owner(), clip, static_cast<float>(runs * clip->length()), weight * share);
    };
    const Mix mix = MixOf(playback);
    add(mix.first, 1 - mix.share);
    add(mix.second, mix.share);
}

} // namespace Vesk
