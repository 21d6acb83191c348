#pragma once

#include "platform/object/Object.h"

#include <optional>
#include <string>

namespace Vesk {

/// Where a voice line stands in the sound middleware's terms.
enum class SCRIPT_CLASS("Stage.Audio") PlaybackState { Playing, Sustaining, Stopped, Starting, Stopping };

/// One playing voice line of the sound middleware. Its timeline follows the real clock from `start` until its
/// length or `stop`; a stop that fades out is Stopping for `FadeOutSeconds` first. Once released it is no longer valid,
/// and reads give 0 and false. Main thread only.
class SCRIPT_CLASS("Stage.Audio") VoiceEventInstance final : public Object {
public:
    static constexpr float FadeOutSeconds = 0.1f;

    /// A line of `lengthMilliseconds`; a negative length throws ArgumentError.
    CONSTRUCTOR static Ref<VoiceEventInstance> Create(std::string path, int lengthMilliseconds);

    PROPERTY const std::string& path() const { return _path; }
    PROPERTY int length() const { return _length; }
    PROPERTY bool isValid() const { return !_isReleased; }

    /// From the beginning, also after a stop.
    void start();
    void stop(bool allowFadeOut);
    void release() { _isReleased = true; }

    /// Milliseconds from the start, held at the length; 0 before the start and once released.
    int getTimelinePosition() const;
    /// Moves the timeline, within 0 and the length.
    void setTimelinePosition(int milliseconds);
    /// False once released.
    bool getPlaybackState(OUT PlaybackState& state) const;

private:
    VoiceEventInstance(std::string path, int length) : _path(std::move(path)), _length(length) {}
    double Elapsed() const;

    std::string _path;
    int _length = 0;
    bool _isStarted = false;
    bool _isReleased = false;
    /// The clock's reading at the timeline's 0.
    double _startedAt = 0;
    /// Set by a stop: the timeline holds there, and a fade ends at `_fadeEndsAt`.
    std::optional<int> _stoppedAt;
    double _fadeEndsAt = 0;
};

} // namespace Vesk
