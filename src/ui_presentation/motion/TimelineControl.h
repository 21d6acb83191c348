#pragma once

#include "platform/animation/timeline/Director.h"

namespace Vesk {

/// A clip of the "JumpPoint" track, which only marks a time. Asking it for a playable throws.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") TimelinePointer final : public TimelineClip {
public:
    NO_SCRIPT Ref<Playable> CreatePlayable(Director& director) override;
};

/// Sits beside a director: controls it, jumps between marked points, and forces the game's time scale in every frame.
/// It never restores that scale; the scripts do. A scale that is not a number of 0 or more is logged and not applied.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") TimelineControl final : public Component {
public:
    Ref<Director> m_director;
    float timeScale = 1;

    void Play() { m_director->Play(); }
    void Stop() { m_director->Stop(); }
    void Pause() { m_director->Pause(); }
    void Resume() { m_director->Resume(); }

    /// Restarts at the first jump point after the director's time, if there is one.
    void JumpToNextPoint();
    /// Calls `Skip` on the first motion-graphics player of each object that an event clip names.
    void SkipTimelineEventTrack();

private:
    void Awake() override;
    void Update() override;

    std::vector<Ref<Track>> OutputTracks() const;

    std::vector<Ref<TimelineClip>> _jumpPointList;
    bool _isScaleRefused = false;
};

} // namespace Vesk
