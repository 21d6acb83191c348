/*
 * Walks the tree of a timeline's tracks to list the outputs, to find the end, and to check and
 * sort the clips once the fields are loaded. Each walk passes its depth down and calls CheckDepth
 * before it reads a level, so a group that holds itself ends in an error and not in endless
 * recursion.
 */
#include "platform/animation/timeline/TimelineAsset.h"

#include "platform/io/Binary.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

namespace {

using Tracks = std::vector<Ref<Track>>;

void CollectOutputs(const Tracks& tracks, Tracks& outputs, int depth) {
    TimelineAsset::CheckDepth(tracks, depth);
    for (const Ref<Track>& track : tracks) {
        // Only the group itself is left out; its children are still walked. Muted tracks are
        // listed too.
        if (!As<GroupTrack>(track))
            outputs.push_back(track);
        CollectOutputs(track->children, outputs, depth + 1);
    }
}

double EndOf(const Tracks& tracks, int depth) {
    TimelineAsset::CheckDepth(tracks, depth);
    double end = 0;
    for (const Ref<Track>& track : tracks) {
        // This skips the children as well, so muting a group can shorten the timeline.
        if (track->muted)
            continue;
        for (const Ref<TimelineClip>& clip : track->clips)
            end = std::max(end, clip->end());
        end = std::max(end, EndOf(track->children, depth + 1));
    }
    return end;
}

/// Refuses null tracks and clips, and takes each track's clips in the order of their starts, which their weights and
/// held poses count on; content may list them otherwise.
void Check(const TimelineAsset& asset, const Tracks& tracks, int depth) {
    TimelineAsset::CheckDepth(tracks, depth);
    for (const Ref<Track>& track : tracks) {
        // Must come before the sort, which reads the start of each clip.
        if (!track || Contains(track->clips, nullptr))
            throw DataError("a track or a clip is null");
        if (!std::ranges::is_sorted(track->clips, {}, &TimelineClip::start)) {
            // Stable, so clips that start together keep their listed order.
            std::ranges::stable_sort(track->clips, {}, &TimelineClip::start);
            Console::LogWarning(
                Format("{0} lists the clips of its track \"{1}\" out of the order of their starts; they "
                       "are put in order",
                       asset.ToString(), track->name));
        }
        Check(asset, track->children, depth + 1);
    }
}

} // namespace

std::vector<Ref<Track>> TimelineAsset::GetOutputTracks() const {
    Tracks outputs;
    CollectOutputs(tracks, outputs, 0);
    return outputs;
}

double TimelineAsset::duration() const {
    return EndOf(tracks, 0);
}

void TimelineAsset::OnFieldsLoaded() {
    Check(*this, tracks, 0);
}

void TimelineAsset::CheckDepth(const std::vector<Ref<Track>>& tracks, int depth) {
    // An empty list passes at any depth, because the walks also call this for the children of a
    // track at the deepest level allowed.
    if (depth > MaxDepth && !tracks.empty())
        throw TangledTimelineError(
            Format("The track \"{0}\" lies more than {1} groups deep: a group may hold itself or one above it",
                   tracks.front() ? tracks.front()->name : "", MaxDepth));
}

} // namespace Vesk
