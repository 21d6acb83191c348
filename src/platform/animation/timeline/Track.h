#pragma once

#include "platform/animation/timeline/Playable.h"
#include "platform/object/Type.h"

namespace Vesk {

class Director;

/// A stretch of a track, in seconds. Kinds of clip derive from it.
class SCRIPT_CLASS("Stage") TimelineClip : public Record {
public:
    double start = 0;
    double duration = 0;
    /// How long the weight takes to rise and to fall. Clips that overlap also fade across their overlap.
    double easeIn = 0;
    double easeOut = 0;

    PROPERTY double end() const { return start + duration; }

    /// Called for all of a track's clips when its mixer is made.
    NO_SCRIPT virtual Ref<Playable> CreatePlayable(Director& director) { return nullptr; }
};

/// A named row of clips, in the order of their starts. Kinds of track derive from it; this one only marks times, and
/// its clips are never asked for playables.
class SCRIPT_CLASS("Stage") Track : public Record {
public:
    /// The stream name, by which the track is bound.
    std::string name;
    /// Silences the track and those below it, for every director that plays the timeline.
    bool muted = false;
    std::vector<Ref<TimelineClip>> clips;
    std::vector<Ref<Track>> children;

    /// The class of what the track wants bound; none when it wants nothing.
    PROPERTY virtual TypeRef bindingType() const { return nullptr; }

    NO_SCRIPT virtual Ref<Playable> CreateMixer(Director& director) { return nullptr; }

    /// From 0 to 1. A clip counts from its start up to its end, which belongs to it unless the next clip starts there.
    float WeightOf(int clipIndex, double time) const;
};

/// Holds tracks and has no output of its own.
class SCRIPT_CLASS("Stage") GroupTrack final : public Track {};

} // namespace Vesk
