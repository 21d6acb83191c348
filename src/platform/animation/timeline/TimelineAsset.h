#pragma once

#include "platform/animation/timeline/Track.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// Tracks that lie too deep, or a group that holds itself: no walk of them would end.
class TangledTimelineError : public Error {
public:
    using Error::Error;
};

/// Tracks that a Director plays together.
class SCRIPT_CLASS("Stage") TimelineAsset final : public Asset {
public:
    /// How many groups deep a track may lie. A script can make a group hold itself or one above it, which a walk of
    /// the tracks would never leave; each walk throws TangledTimelineError for a track deeper than this.
    static constexpr int MaxDepth = 256;

    /// The root tracks.
    std::vector<Ref<Track>> tracks;

    /// Every track but the groups, each before those below it.
    std::vector<Ref<Track>> GetOutputTracks() const;

    /// Where the last clip ends that is not muted, in seconds.
    PROPERTY double duration() const;

    NO_SCRIPT void OnFieldsLoaded() override;
    /// Throws TangledTimelineError when tracks at this depth (the root tracks are at 0) lie too deep.
    NO_SCRIPT static void CheckDepth(const std::vector<Ref<Track>>& tracks, int depth);
};

} // namespace Vesk
