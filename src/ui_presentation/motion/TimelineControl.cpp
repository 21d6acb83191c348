#include "ui_presentation/motion/TimelineControl.h"

#include "platform/animation/timeline/EventTrack.h"
#include "platform/device/Time.h"
#include "ui_presentation/motion/UIMGComBase.h"

namespace Vesk {

// A jump point only marks a time on its track; the director never plays it.
Ref<Playable> TimelinePointer::CreatePlayable(Director&) {
    throw Error("TimelinePointer.CreatePlayable: a jump point marks a time and is never played");
}

void TimelineControl::JumpToNextPoint() {
    const Ref<Director> director = m_director;
    const auto isAhead = [&](const Ref<TimelineClip>& point) { return point->start > director->time(); };
    const auto next = std::ranges::find_if(_jumpPointList, isAhead);
    if (next == _jumpPointList.end())
        return;
    director->initialTime = (*next)->start;
    director->Stop();
    director->Play();
    director->initialTime = 0;
}

void TimelineControl::SkipTimelineEventTrack() {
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
    Time::setTimeScale(timeScale);
}

std::vector<Ref<Track>> TimelineControl::OutputTracks() const {
    return m_director && m_director->timeline() ? m_director->timeline()->GetOutputTracks() : std::vector<Ref<Track>>();
}

} // namespace Vesk
