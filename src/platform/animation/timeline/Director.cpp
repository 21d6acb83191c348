/*
 * Moves a timeline's time on and passes each frame to the mixers of its unmuted tracks, which are
 * made at first use and kept until a halt or a mute. An empty time means stopped, while a time
 * without playing means paused. Callbacks may stop, seek or swap the timeline in the middle of a
 * pass, so such changes raise an interruption count, and a pass that sees the count change breaks
 * off.
 */
#include "platform/animation/timeline/Director.h"

#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"

namespace Vesk {

namespace {

/// A frame that starts here includes what happens exactly at `time`.
double JustBefore(double time) {
    return std::nextafter(time, -Mathf::Infinity);
}

void DestroyPlayable(const Ref<Playable>& playable) {
    if (!playable)
        return;
    // Inputs go before the playable that they feed, and a callback that fails does not keep the
    // others from being called.
    for (const Playable::Input& input : playable->inputs)
        DestroyPlayable(input.playable);
    Guarded([&] { playable->OnPlayableDestroy(); });
}

} // namespace

void Director::setTimeline(const Ref<TimelineAsset>& timeline) {
    if (timeline == _timeline)
        return;
    _timeline = timeline;
    // Bindings by track belong to the old timeline; those by name are kept.
    _trackBindings.clear();
    Halt();
}

void Director::setTime(double seconds) {
    _time = seconds;
    // Makes the next advance include what lies exactly at the new time.
    _hasJumped = true;
    ++_interruptions;
}

void Director::Play() {
    if (!_timeline)
        return;
    // Only a stopped director goes to the initial time; a paused one plays on from where it is.
    if (!_time)
        setTime(initialTime);
    _isPlaying = true;
}

void Director::Resume() {
    if (_time)
        Play();
}

void Director::Stop() {
    const Ref self(this);
    Halt();
    // A listener that stops the director again halts it, but does not raise the event a second
    // time.
    if (std::exchange(_isRaisingStopped, true))
        return;
    const ScopeExit done([this] { _isRaisingStopped = false; });
    // The listeners do not know of each other, and one that raises, a script's, is logged: the later ones, such as
    // the one that runs a timeline's finish callbacks, still hear of the stop.
    stopped.ForEach([&](const auto& listener) { Guarded([&] { listener(self); }); });
}

void Director::Halt() {
    _isPlaying = false;
    _time.reset();
    ++_interruptions;
    // The map is emptied before the playables are destroyed, so a callback that comes back here
    // finds nothing to destroy twice.
    for (const auto& entry : std::exchange(_mixers, {}))
        DestroyPlayable(entry.second);
}

Ref<EngineObject> Director::GetBinding(const Ref<Track>& track) const {
    const Ref<EngineObject>* bound = FindValue(_trackBindings, track);
    // The name is tried only if the track has no entry of its own; an entry that holds null
    // therefore hides the binding by name.
    if (!bound)
        bound = FindValue(_bindings, track->name);
    if (!bound || !*bound)
        return nullptr;

    const TypeRef wanted = track->bindingType();
    // A scene object may stand in for its component: a track that wants an animator gets the one
    // on the bound object.
    if (const auto object = As<SceneObject>(*bound); object && wanted && wanted->IsA(TypeOf<Component>()))
        return object->GetComponent(wanted);
    return *bound;
}

void Director::SetBinding(const Ref<Track>& track, const Ref<EngineObject>& target) {
    _trackBindings[track] = target;
}

void Director::OnEnable() {
    PlayerComponent::OnEnable();
    if (playOnAwake)
        Play();
}

void Director::OnDestroy() {
    Halt();
    _trackBindings.clear();
}

float Director::FrameTime() const {
    return updateMode == DirectorUpdateMode::GameTime ? Time::deltaTime() : Time::unscaledDeltaTime();
}

void Director::Advance() {
    if (!_isPlaying || updateMode == DirectorUpdateMode::Manual)
        return;
    try {
        AdvancePlay();
    } catch (const TangledTimelineError&) {
        // A timeline that a script has tangled cannot play on: left playing, it would give the same error every
        // frame, and whoever waits for its end would wait for ever. The error is still the caller's to report.
        Stop();
        throw;
    }
}

void Director::AdvancePlay() {
    const double end = duration();
    const double from = std::exchange(_hasJumped, false) ? JustBefore(time()) : time();
    const double reached = time() + FrameTime();

    // With an end of 10, a time of 9.9 and a frame of 0.3, this processes 9.9 to 10; a loop then
    // wraps 10.2 to 0.2 and processes from just before 0, so nothing at either edge is missed.
    _time = std::min(reached, end);
    // After an interruption the time is no longer this pass's to stop or wrap.
    if (!Process(from, time()) || reached < end)
        return;
    if (wrapMode == DirectorWrapMode::None) {
        Stop();
    } else if (wrapMode == DirectorWrapMode::Loop && end > 0) {
        // The check for a positive end matters, as fmod by zero gives NaN.
        _time = std::fmod(reached, end);
        Process(JustBefore(0), time());
    }
}

bool Director::Process(double from, double to) {
    const Ref self(this);
    // Held here because a callback may replace the timeline while its tracks are being walked.
    const Ref<TimelineAsset> timeline = _timeline;
    return !timeline || (!IsDestroyed() && ProcessTracks(timeline->tracks, false, from, to));
}

bool Director::ProcessTracks(const std::vector<Ref<Track>>& tracks, bool isMuted, double from, double to, int depth) {
    TimelineAsset::CheckDepth(tracks, depth);
    const uint32_t interruptions = _interruptions;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Ref<Track> track = tracks[i];
        const bool isTrackMuted = isMuted || track->muted;
        // Muting passes down to the children and destroys their mixers; unmuting makes new ones.
        if (isTrackMuted)
            DestroyMixerOf(track);
        else
            ProcessTrack(track, from, to);
        if (interruptions != _interruptions || !ProcessTracks(track->children, isTrackMuted, from, to, depth + 1))
            return false;
    }
    return true;
}

void Director::ProcessTrack(const Ref<Track>& track, double from, double to) {
    const Ref<Playable> mixer = MixerOf(track);
    if (!mixer)
        return;
    const Playable::Frame frame{to, from, GetBinding(track)};
    // Clips may have been added or removed since the mixer was made, so only indices that both
    // lists have are used. Inputs run before the mixer, which can then use their weights and
    // results.
    for (size_t i = 0; i < std::min(mixer->inputs.size(), track->clips.size()); ++i) {
        Playable::Input& input = mixer->inputs[i];
        input.weight = track->WeightOf(static_cast<int>(i), to);
        if (input.playable && input.weight > 0)
            input.playable->ProcessFrame(frame);
    }
    mixer->ProcessFrame(frame);
}

Ref<Playable> Director::MixerOf(const Ref<Track>& track) {
    if (const Ref<Playable>* known = FindValue(_mixers, track))
        return *known;
    Ref<Playable> mixer = track->CreateMixer(*this);
    // A null mixer is stored too, so a track without one is not asked again each frame.
    _mixers[track] = mixer;
    for (size_t i = 0; mixer && i < track->clips.size(); ++i)
        mixer->inputs.push_back({track->clips[i]->CreatePlayable(*this)});
    return mixer;
}

void Director::DestroyMixerOf(const Ref<Track>& track) {
    if (const Ref<Playable>* known = FindValue(_mixers, track)) {
        // The copy keeps the mixer alive past the erase, which leaves `known` dangling.
        const Ref<Playable> mixer = *known;
        _mixers.erase(track);
        DestroyPlayable(mixer);
    }
}

} // namespace Vesk
