#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Vesk {

/// One source's share of the sound device: interleaved stereo samples at `AudioOutput::SampleRate` wait here until the
/// device mixes them. Its owner queues on the main thread; the device takes on a thread of its own.
class AudioChannel {
public:
    /// Appends interleaved stereo samples. What would stand more than `AudioOutput::MaxQueued` seconds ahead of the
    /// device pushes out the oldest, so a stalled device costs the sound its sync, never memory.
    void Queue(std::span<const float> samples);
    /// Drops whatever waits, for a seek or a stop.
    void Clear();
    /// A paused channel keeps what waits, and the device passes it by until it plays again.
    void setPaused(bool paused) { _isPaused.store(paused); }
    bool isPaused() const { return _isPaused.load(); }
    /// 0 silences the channel, 1 plays it as queued.
    void setGain(float gain) { _gain.store(gain); }
    float gain() const { return _gain.load(); }

    /// Seconds queued and not yet taken by the device.
    double queuedSeconds() const;
    /// Stereo frames handed to the channel since it opened.
    int64_t queuedFrames() const { return _queuedFrames.load(); }
    /// The loudest sample, at the gain of its time, that was queued since the last call; it resets the figure.
    float TakePeak() { return _peak.exchange(0); }

    /// Called by the device: adds up to `frames` stereo frames, scaled by the gain, to `mix`.
    void MixInto(std::span<float> mix);

private:
    friend class AudioOutput;
    void NotePeak(std::span<const float> samples, float gain);

    mutable std::mutex _mutex;
    std::vector<float> _samples;
    size_t _read = 0;
    std::atomic<float> _gain{1};
    std::atomic<bool> _isPaused{false};
    std::atomic<float> _peak{0};
    std::atomic<int64_t> _queuedFrames{0};
    bool _isNull = false;
};

/// The sound device, opened once at the first channel and shared by every source. Where the machine has none, or
/// "SDL_AUDIODRIVER" names one that cannot open, it is a null sink: channels take their samples, note their level and
/// drop them, so playing goes on in silence.
class AudioOutput {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;
    static constexpr double MaxQueued = 0.5;

    /// A new channel, mixed until its last holder lets it go.
    static std::shared_ptr<AudioChannel> OpenChannel();
    /// A device plays what the channels queue.
    static bool hasDevice();
};

} // namespace Vesk
