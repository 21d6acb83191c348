#include "platform/animation/SkeletonAnimationState.h"

#include "platform/object/Error.h"

#include <algorithm>

namespace Vesk {

Ref<TrackEntry> SkeletonAnimationState::Put(int trackIndex, Ref<TrackEntry> entry) {
    if (trackIndex < 0)
        throw ArgumentError("A skeleton has no track " + std::to_string(trackIndex));
    if (size_t(trackIndex) >= _tracks.size())
        _tracks.resize(size_t(trackIndex) + 1);
    _tracks[size_t(trackIndex)] = entry;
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
    if (trackIndex < 0 || size_t(trackIndex) >= _tracks.size())
        return nullptr;
    return _tracks[size_t(trackIndex)];
}

void SkeletonAnimationState::ClearTrack(int trackIndex) {
    if (trackIndex >= 0 && size_t(trackIndex) < _tracks.size())
        _tracks[size_t(trackIndex)] = nullptr;
}

void SkeletonAnimationState::Update(float deltaTime) {
    for (Ref<TrackEntry>& entry : _tracks) {
        if (!entry)
            continue;
        entry->_trackTime += deltaTime;
        if (entry->_animationName == EmptyAnimationName && entry->_trackTime >= entry->_mixDuration)
            entry = nullptr;
    }
}

} // namespace Vesk
