/*
 * Works out a clip's blend weight as a rise times a fall, each taken from the overlap with a
 * neighbour or, without one, from the clip's own easing.
 */
#include "platform/animation/timeline/Track.h"

namespace Vesk {

float Track::WeightOf(int clipIndex, double time) const {
    const TimelineClip& clip = *At(clips, clipIndex);
    const TimelineClip* previous = clipIndex > 0 ? clips[clipIndex - 1].get() : nullptr;
    const TimelineClip* next = clipIndex + 1 < std::ssize(clips) ? clips[clipIndex + 1].get() : nullptr;
    if (time < clip.start || time > clip.end() || (next && time == clip.end() && next->start == time))
        return 0;

    // With clips from 0 to 4 and from 3 to 6, both ramps are 1 long, and at 3.5 each clip weighs
    // 0.5.
    const double rise =
        previous && previous->end() > clip.start ? std::min(previous->end(), clip.end()) - clip.start : clip.easeIn;
    const double fall = next && next->start < clip.end() ? clip.end() - next->start : clip.easeOut;
    // A length of 0 gives 1 without dividing.
    const auto ramp = [](double distance, double length) { return distance < length ? distance / length : 1; };
    return static_cast<float>(ramp(time - clip.start, rise) * ramp(clip.end() - time, fall));
}

} // namespace Vesk
