/*
 * Keeps one entry per playing track in an ordered map; setting an animation replaces the entry,
 * and the frame update adds time to it. A replaced or cleared entry stays valid for whoever still
 * holds it, but its time stands still.
 */
#include "platform/animation/SkeletonAnimationState.h"

#include "platform/object/Error.h"

#include <algorithm>

namespace Vesk {

Ref<TrackEntry> SkeletonAnimationState::Put(int trackIndex, Ref<TrackEntry> entry) {
    // Both setters come through here, so this one check keeps negative keys out of the table.
    if (trackIndex < 0)
        throw ArgumentError("A skeleton has no track " + std::to_string(trackIndex));
    _tracks[trackIndex] = entry;
    return entry;
}

Ref<TrackEntry> SkeletonAnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
    if (std::ranges::count(_animationNames, animationName) == 0)
        throw ArgumentError("The skeleton has no animation \"" + animationName + "\"");
    return Put(trackIndex, New<TrackEntry>(trackIndex, animationName, loop, 0.0f));
}

Ref<TrackEntry> SkeletonAnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
    return Put(trackIndex, New<TrackEntry>(trackIndex, EmptyAnimationName, false, std::max(mixDuration, 0.0f)));
}

Ref<TrackEntry> SkeletonAnimationState::GetCurrent(int trackIndex) const {
    const auto found = _tracks.find(trackIndex);
    return found == _tracks.end() ? nullptr : found->second;
}

void SkeletonAnimationState::ClearTrack(int trackIndex) {
    _tracks.erase(trackIndex);
}

void SkeletonAnimationState::Update(float deltaTime) {
    std::erase_if(_tracks, [deltaTime](const auto& track) {
        TrackEntry& entry = *track.second;
        entry._trackTime += deltaTime;
        // Time is added before the test, so an empty animation with a mix of 0 goes at the next
        // update, even one of zero seconds. Named animations stay until they are replaced or
        // cleared.
        return entry._animationName == EmptyAnimationName && entry._trackTime >= entry._mixDuration;
    });
}

} // namespace Vesk
