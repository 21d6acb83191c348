#include "platform/animation/timeline/TimelineAsset.h"

#include "platform/io/Binary.h"

namespace Vesk {

namespace {

using Tracks = std::vector<Ref<Track>>;

void CollectOutputs(const Tracks& tracks, Tracks& outputs) {
    for (const Ref<Track>& track : tracks) {
        if (!As<GroupTrack>(track))
            outputs.push_back(track);
        CollectOutputs(track->children, outputs);
    }
}

double EndOf(const Tracks& tracks) {
    double end = 0;
    for (const Ref<Track>& track : tracks) {
        if (track->muted)
            continue;
        for (const Ref<TimelineClip>& clip : track->clips)
            end = std::max(end, clip->end());
        end = std::max(end, EndOf(track->children));
    }
    return end;
}

void Check(const Tracks& tracks) {
    for (const Ref<Track>& track : tracks) {
        if (!track || Contains(track->clips, nullptr))
            throw DataError("a track or a clip is null");
        Check(track->children);
    }
}

} // namespace

std::vector<Ref<Track>> TimelineAsset::GetOutputTracks() const {
    Tracks outputs;
    CollectOutputs(tracks, outputs);
    return outputs;
}

double TimelineAsset::duration() const {
    return EndOf(tracks);
}

void TimelineAsset::OnFieldsLoaded() {
    Check(tracks);
}

} // namespace Vesk
