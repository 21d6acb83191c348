/*
 * Keeps a playback state for each clip and samples the playing one into a pose. The states are
 * made when they are first asked for and then stay in the list, on which the rest works: Play
 * marks one state, Advance moves it by the frame's time, and Stop rewinds them all.
 */
#include "platform/animation/ClipAnimation.h"

#include "platform/device/Time.h"

namespace Vesk {

const std::vector<Ref<ClipState>>& ClipAnimation::states() {
    const auto ensureState = [&](const Ref<AnimationClip>& wanted) {
        // Matched by clip, so a state keeps its time from call to call. Leaving out null clips
        // lets the other methods use `state->clip` unchecked.
        if (wanted && std::ranges::none_of(_states, [&](const Ref<ClipState>& state) { return state->clip == wanted; }))
            _states.push_back(New<ClipState>(wanted));
    };
    ensureState(clip);
    std::ranges::for_each(clips, ensureState);
    return _states;
}

Ref<ClipState> ClipAnimation::GetState(std::string_view name) {
    for (const Ref<ClipState>& state : states())
        if (name.empty() ? state->clip == clip : state->name() == name)
            return state;
    return nullptr;
}

bool ClipAnimation::Play(std::string_view name) {
    const Ref<ClipState> chosen = GetState(name);
    if (!chosen)
        return false;
    for (const Ref<ClipState>& state : _states) {
        state->_isPlaying = state == chosen;
        if (state != chosen)
            state->time = 0;
    }
    return true;
}

bool ClipAnimation::IsPlaying(std::string_view name) {
    const Ref<ClipState> state = GetState(name);
    return state && state->_isPlaying;
}

bool ClipAnimation::isPlaying() const {
    return std::ranges::any_of(_states, [](const Ref<ClipState>& state) { return state->_isPlaying; });
}

void ClipAnimation::Stop() {
    for (const Ref<ClipState>& state : _states) {
        state->_isPlaying = false;
        state->time = 0;
    }
}

void ClipAnimation::Sample() {
    const Ref self(this);
    for (const Ref<ClipState>& state : _states)
        if (state->_isPlaying)
            _pose.Add(owner(), state->clip, state->time);
    _pose.Apply();
}

void ClipAnimation::OnEnable() {
    PlayerComponent::OnEnable();
    if (playAutomatically)
        Play();
}

void ClipAnimation::Advance() {
    for (const Ref<ClipState>& state : _states) {
        if (!state->_isPlaying)
            continue;
        state->time += Time::deltaTime() * state->speed;
        // Added before the check for the end, because Stop sets the time to 0: when a clip of 1
        // second goes from 0.98 to 1.01, the pose must get 1.01 and not 0.
        _pose.Add(owner(), state->clip, state->time);

        // Backwards the end is at 0, so a clip that plays once with a negative speed ends in its
        // first frame unless its time was set further on.
        const bool hasEnded = state->speed < 0 ? state->time <= 0 : state->time >= state->length();
        if (hasEnded && !state->clip->isLooping() && state->clip->wrapMode != WrapMode::ClampForever)
            Stop();
    }
    _pose.Apply();
}

} // namespace Vesk
