/*
 * Works out a voice line's progress from the clock at the moment of reading, so nothing has to
 * tick per frame. `start` notes the time, `stop` freezes the position and sets the end of the
 * fade, and the reads derive position and state from those. Once released, an instance ignores
 * control calls.
 */
#include "platform/media/VoiceEvent.h"

#include "platform/device/Clock.h"
#include "platform/math/Mathf.h"
#include "platform/object/Error.h"

namespace Vesk {

Ref<VoiceEventInstance> VoiceEventInstance::Create(std::string path, int lengthMilliseconds) {
    if (lengthMilliseconds < 0)
        throw ArgumentError("A voice line cannot last " + std::to_string(lengthMilliseconds) + " ms");
    return Ref<VoiceEventInstance>::Adopt(new VoiceEventInstance(std::move(path), lengthMilliseconds));
}

void VoiceEventInstance::start() {
    if (_isReleased)
        return;
    _isStarted = true;
    _stoppedAt.reset();
    _startedAt = Clock::Seconds();
}

void VoiceEventInstance::stop(bool allowFadeOut) {
    if (_isReleased || !_isStarted || _stoppedAt)
        return;
    // The position must be read while `_stoppedAt` is still empty, or it would not come from the
    // running clock. A second stop returns above, so it cannot prolong the fade.
    _stoppedAt = getTimelinePosition();
    _fadeEndsAt = Clock::Seconds() + (allowFadeOut ? FadeOutSeconds : 0);
}

double VoiceEventInstance::Elapsed() const {
    return (Clock::Seconds() - _startedAt) * 1000;
}

int VoiceEventInstance::getTimelinePosition() const {
    if (_isReleased || !_isStarted)
        return 0;
    if (_stoppedAt)
        return *_stoppedAt;
    return static_cast<int>(std::min(Elapsed(), double(_length)));
}

void VoiceEventInstance::setTimelinePosition(int milliseconds) {
    if (_isReleased || !_isStarted || _stoppedAt)
        return;
    // Seeking moves the start time instead of storing a position: 1500 ms into a 4000 ms line sets
    // the start 1.5 s before now. Seeking back in a line that ran out makes it Playing again.
    _startedAt = Clock::Seconds() - double(Mathf::Clamp(milliseconds, 0, _length)) / 1000;
}

bool VoiceEventInstance::getPlaybackState(PlaybackState& state) const {
    if (_isReleased)
        return false;
    if (!_isStarted)
        state = PlaybackState::Stopped;
    else if (_stoppedAt)
        state = Clock::Seconds() < _fadeEndsAt ? PlaybackState::Stopping : PlaybackState::Stopped;
    else
        state = Elapsed() >= _length ? PlaybackState::Stopped : PlaybackState::Playing;
    return true;
}

} // namespace Vesk
