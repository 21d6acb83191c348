#pragma once

#include "platform/object/Object.h"

#include <map>
#include <string>
#include <vector>

namespace Vesk {

/// One animation set on a track of a skeleton, with the time that it has played and the mix that leads into it.
class SCRIPT_CLASS("Stage.Skeletal") TrackEntry final : public Object {
public:
    TrackEntry(int trackIndex, std::string animationName, bool loop, float mixDuration)
        : _trackIndex(trackIndex), _animationName(std::move(animationName)), _loop(loop), _mixDuration(mixDuration) {}

    PROPERTY int trackIndex() const { return _trackIndex; }
    /// `SkeletonAnimationState::EmptyAnimationName` for the empty animation.
    PROPERTY const std::string& animationName() const { return _animationName; }
    PROPERTY bool loop() const { return _loop; }
    PROPERTY float mixDuration() const { return _mixDuration; }
    PROPERTY float trackTime() const { return _trackTime; }

private:
    friend class SkeletonAnimationState;

    int _trackIndex;
    std::string _animationName;
    bool _loop;
    float _mixDuration;
    float _trackTime = 0;
};

/// The track table of a skeleton: each track plays one animation at a time, and later tracks lay theirs over earlier
/// ones. The empty animation fades a track out over its mix and then clears it. Animations are known by name.
class SCRIPT_CLASS("Stage.Skeletal") SkeletonAnimationState final : public Object {
public:
    static inline const std::string EmptyAnimationName = "<empty>";

    explicit SkeletonAnimationState(std::vector<std::string> animationNames = {})
        : _animationNames(std::move(animationNames)) {}

    PROPERTY const std::vector<std::string>& animationNames() const { return _animationNames; }
    /// A name that the skeleton lacks, or a negative track, throws ArgumentError.
    Ref<TrackEntry> SetAnimation(int trackIndex, const std::string& animationName, bool loop);
    /// A negative track throws ArgumentError.
    Ref<TrackEntry> SetEmptyAnimation(int trackIndex, float mixDuration);
    /// Null for a track that plays nothing, also beyond the table.
    Ref<TrackEntry> GetCurrent(int trackIndex) const;
    void ClearTrack(int trackIndex);
    void ClearTracks() { _tracks.clear(); }
    /// Moves every track on; an empty animation whose mix is over leaves its track clear.
    void Update(float deltaTime);

private:
    Ref<TrackEntry> Put(int trackIndex, Ref<TrackEntry> entry);

    std::vector<std::string> _animationNames;
    /// By track, in order; a script may name any track, so only those that play take room.
    std::map<int, Ref<TrackEntry>> _tracks;
};

} // namespace Vesk
