#include "platform/media/AudioOutput.h"

#include "platform/tasks/FrameHook.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Vesk {

namespace {

/// The open device and the channels that it mixes, under one lock that the device's thread takes too.
struct Device {
    std::mutex mutex;
    SDL_AudioDeviceID id = 0;
    bool isOpened = false;
    std::vector<std::weak_ptr<AudioChannel>> channels;
    std::vector<float> mix;
};

Device& TheDevice() {
    static Device* device = new Device;
    return *device;
}

void Mix(void*, Uint8* stream, int bytes) {
    Device& device = TheDevice();
    const std::span<float> out(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
    std::ranges::fill(out, 0.0f);
    const std::scoped_lock lock(device.mutex);
    std::erase_if(device.channels, [](const std::weak_ptr<AudioChannel>& channel) { return channel.expired(); });
    for (const std::weak_ptr<AudioChannel>& weak : device.channels)
        if (const std::shared_ptr<AudioChannel> channel = weak.lock())
            channel->MixInto(out);
    for (float& sample : out)
        sample = std::clamp(sample, -1.0f, 1.0f);
}

/// Opens the device on first use. A failure leaves the null sink, and is not retried.
bool OpenDevice(Device& device) {
    if (std::exchange(device.isOpened, true))
        return device.id != 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = AudioOutput::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioOutput::Channels;
    wanted.samples = 1024;
    wanted.callback = Mix;
    SDL_AudioSpec obtained{};
    device.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device.id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device.id, 0);
    return true;
}

void CloseDevice() {
    Device& device = TheDevice();
    SDL_AudioDeviceID id = 0;
    {
        const std::scoped_lock lock(device.mutex);
        id = std::exchange(device.id, 0);
        device.channels.clear();
        // A device that was closed, and did not fail, opens again on the next use.
        device.isOpened = false;
    }
    // Closing waits for the device's thread, which takes the lock.
    if (id != 0) {
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

const FrameHook quitHook(FramePhase::Quit, CloseDevice);

} // namespace

void AudioChannel::Queue(std::span<const float> samples) {
    const size_t frames = samples.size() / AudioOutput::Channels;
    samples = samples.first(frames * AudioOutput::Channels);
    _queuedFrames += int64_t(frames);
    NotePeak(samples, gain());
    if (_isNull)
        return;
    const std::scoped_lock lock(_mutex);
    // Taken samples stay at the front until they outweigh the rest, so the device's thread never moves much.
    if (_read > 0 && _read >= _samples.size() / 2) {
        _samples.erase(_samples.begin(), _samples.begin() + std::ptrdiff_t(_read));
        _read = 0;
    }
    _samples.insert(_samples.end(), samples.begin(), samples.end());
    const size_t limit = size_t(AudioOutput::MaxQueued * AudioOutput::SampleRate) * AudioOutput::Channels;
    if (_samples.size() - _read > limit)
        _read = _samples.size() - limit;
}

void AudioChannel::Clear() {
    const std::scoped_lock lock(_mutex);
    _samples.clear();
    _read = 0;
}

double AudioChannel::queuedSeconds() const {
    const std::scoped_lock lock(_mutex);
    const size_t frames = (_samples.size() - _read) / AudioOutput::Channels;
    return double(frames) / AudioOutput::SampleRate;
}

void AudioChannel::MixInto(std::span<float> mix) {
    const float scale = gain();
    const std::scoped_lock lock(_mutex);
    // Read under the lock, so that no mix that begins after the pause takes a sample.
    if (isPaused())
        return;
    const size_t count = std::min(mix.size(), _samples.size() - _read);
    const std::span<const float> taken(_samples.data() + _read, count);
    for (size_t i = 0; i < count; ++i)
        mix[i] += taken[i] * scale;
    _read += count;
}

void AudioChannel::NotePeak(std::span<const float> samples, float gain) {
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample * gain));
    float seen = _peak.load();
    while (peak > seen && !_peak.compare_exchange_weak(seen, peak)) {
    }
}

std::shared_ptr<AudioChannel> AudioOutput::OpenChannel() {
    Device& device = TheDevice();
    auto channel = std::make_shared<AudioChannel>();
    const bool isOpen = OpenDevice(device);
    channel->_isNull = !isOpen;
    if (isOpen) {
        const std::scoped_lock lock(device.mutex);
        device.channels.push_back(channel);
    }
    return channel;
}

bool AudioOutput::hasDevice() {
    Device& device = TheDevice();
    return OpenDevice(device);
}

} // namespace Vesk
