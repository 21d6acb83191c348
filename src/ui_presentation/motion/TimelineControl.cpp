/*
 * Lets scripts jump a director to marked times, skip what its event clips drive and hold the
 * game's time scale. Awake takes the clips of the "JumpPoint" track once and JumpToNextPoint
 * searches that copy, so a timeline given to the director afterwards does not refresh it. Update
 * writes a valid timeScale to the global clock in each frame, over whatever another writer has set
 * there.
 */
#include "ui_presentation/motion/TimelineControl.h"

#include "core/logging/ZLogger.h"
#include "platform/animation/timeline/EventTrack.h"
#include "platform/device/Time.h"
#include "ui_presentation/motion/UIMGComBase.h"

#include <cmath>

namespace Vesk {

// A jump point only marks a time on its track; the director never plays it.
Ref<Playable> TimelinePointer::CreatePlayable(Director&) {
    throw Error("TimelinePointer.CreatePlayable: a jump point marks a time and is never played");
}

// The comparison is strict and the list's own order decides: with points at 2, 5 and 9 and the
// director at 5, the jump goes to 9.
void TimelineControl::JumpToNextPoint() {
    const Ref<Director> director = m_director;
    const auto isAhead = [&](const Ref<TimelineClip>& point) { return point->start > director->time(); };
    const auto next = std::ranges::find_if(_jumpPointList, isAhead);
    if (next == _jumpPointList.end())
        return;
    director->initialTime = (*next)->start;
    director->Stop();
    director->Play();
    // Back to 0, so that a later play does not start at the jump point.
    director->initialTime = 0;
}

void TimelineControl::SkipTimelineEventTrack() {
    // Collected first and without repeats, so that an object named by several clips is skipped
    // once.
    std::vector<Ref<SceneObject>> targets;
    for (const Ref<Track>& track : OutputTracks()) {
        if (&track->GetType() != &TypeOf<EventTrack>())
            continue;
        for (const Ref<TimelineClip>& clip : track->clips)
            if (const Ref<EventClip> event = As<EventClip>(clip))
                if (const Ref<SceneObject> target = event->FindTarget(m_director, track); !Contains(targets, target))
                    targets.push_back(target);
    }
    ForEachLive(targets, [](SceneObject& target) {
        if (const Ref<UIMGComBase> player = target.GetComponent<UIMGComBase>())
            player->Skip();
    });
}

void TimelineControl::Awake() {
    const std::vector<Ref<Track>> tracks = OutputTracks();
    const auto found = std::ranges::find_if(tracks, [](const Ref<Track>& track) { return track->name == "JumpPoint"; });
    if (found != tracks.end())
        _jumpPointList = (*found)->clips;
}

void TimelineControl::Update() {
    // The game's clock would stop, or run at its fastest, with no word of why. Said once until a good scale is set.
    if (!(std::isfinite(timeScale) && timeScale >= 0)) {
        if (!std::exchange(_isScaleRefused, true))
            ZLogger::Error(
                "[TimelineControl] {0} cannot set the time scale to {1}: a time scale is a number of 0 or more",
                owner().name(), timeScale);
        // The clock keeps the last scale that was applied.
        return;
    }
    _isScaleRefused = false;
    Time::setTimeScale(timeScale);
}

std::vector<Ref<Track>> TimelineControl::OutputTracks() const {
    return m_director && m_director->timeline() ? m_director->timeline()->GetOutputTracks() : std::vector<Ref<Track>>();
}

} // namespace Vesk
