#pragma once

#include "platform/animation/PlayerComponent.h"
#include "platform/animation/timeline/TimelineAsset.h"

namespace Vesk {

/// What a director does at the end of its timeline.
enum class SCRIPT_CLASS("Stage") DirectorWrapMode {
    Hold, ///< Stays on the last frame, still playing.
    Loop,
    None, ///< Stops.
};

enum class SCRIPT_CLASS("Stage") DirectorUpdateMode {
    AudioClock, ///< Keeps pace with sound, which no time scale affects.
    GameTime,
    UnscaledGameTime,
    Manual, ///< The time moves only when it is set.
};

/// Plays a timeline on the objects that are bound to its tracks. The tracks' playables live from the first evaluation
/// until the director stops, is disabled or gets another timeline; the objects then stay as they were last evaluated.
class SCRIPT_CLASS("Stage") Director final : public PlayerComponent {
public:
    Director() : PlayerComponent(Turn::Timelines) {}

    /// Setting another one ends the play without the `stopped` event.
    PROPERTY const Ref<TimelineAsset>& timeline() const { return _timeline; }
    PROPERTY void setTimeline(const Ref<TimelineAsset>& timeline);

    /// Plays whenever the component is enabled.
    bool playOnAwake = true;
    DirectorWrapMode wrapMode = DirectorWrapMode::None;
    DirectorUpdateMode updateMode = DirectorUpdateMode::GameTime;
    /// Where a play begins, unless the time was set since the last stop.
    double initialTime = 0;

    /// Raised by every `Stop`, also of an idle director, except by one that is made from inside this event.
    Multicast<void(const Ref<Director>&)> stopped;

    /// In seconds. It may be set to anything, and shows at the next evaluation.
    PROPERTY double time() const { return _time.value_or(0); }
    PROPERTY void setTime(double seconds);
    PROPERTY double duration() const { return _timeline ? _timeline->duration() : 0; }
    PROPERTY bool isPlaying() const { return _isPlaying; }

    /// Does nothing without a timeline.
    void Play();
    void Pause() { _isPlaying = false; }
    /// Does nothing after a stop.
    void Resume();
    void Stop();
    /// Puts the bound objects where the time says, also while stopped.
    void Evaluate() { Process(time(), time()); }

    Ref<EngineObject> GetBinding(const Ref<Track>& track) const;
    /// None unbinds the track.
    void SetBinding(const Ref<Track>& track, const Ref<EngineObject>& target);

private:
    void OnEnable() override;
    void OnDisable() override { Halt(); }
    void OnDestroy() override;
    void Advance() override;
    void AdvancePlay();

    float FrameTime() const;
    void Halt();
    /// False when a callback has stopped the director or moved its time meanwhile.
    bool Process(double from, double to);
    bool ProcessTracks(const std::vector<Ref<Track>>& tracks, bool isMuted, double from, double to, int depth = 0);
    void ProcessTrack(const Ref<Track>& track, double from, double to);
    Ref<Playable> MixerOf(const Ref<Track>& track);
    void DestroyMixerOf(const Ref<Track>& track);

    STORED Ref<TimelineAsset> _timeline;
    /// By track name. An object stands for its component of the class that the track wants.
    STORED OrderedMap<std::string, Ref<EngineObject>> _bindings;
    /// These come first, and tell tracks of one name apart.
    OrderedMap<Ref<Track>, Ref<EngineObject>> _trackBindings;

    OrderedMap<Ref<Track>, Ref<Playable>> _mixers;
    /// None while stopped.
    std::optional<double> _time;
    /// Counts stops and jumps.
    uint32_t _interruptions = 0;
    bool _isPlaying = false;
    bool _hasJumped = true;
    bool _isRaisingStopped = false;
};

} // namespace Vesk
