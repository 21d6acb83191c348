#pragma once

#include "platform/animation/timeline/Track.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// Tracks that a Director plays together.
class SCRIPT_CLASS("Stage") TimelineAsset final : public Asset {
public:
    /// The root tracks.
    std::vector<Ref<Track>> tracks;

    /// Every track but the groups, each before those below it.
    std::vector<Ref<Track>> GetOutputTracks() const;

    /// Where the last clip ends that is not muted, in seconds.
    PROPERTY double duration() const;

    NO_SCRIPT void OnFieldsLoaded() override;
};

} // namespace Vesk
