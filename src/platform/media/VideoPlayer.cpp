#include "platform/media/VideoPlayer.h"

#include "platform/device/Time.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Mesh.h"
#include "platform/media/AudioOutput.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/object/TakeFirst.h"
#include "platform/object/Text.h"

#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Vesk {

/// One picture, in rows from the top.
struct DecodedPicture {
    uint64_t generation = 0;
    int64_t index = 0;
    double seconds = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// A stretch of one sound track, as stereo samples at the output's rate.
struct DecodedSound {
    uint64_t generation = 0;
    double seconds = 0;
    std::vector<float> samples;

    double end() const {
        const size_t frames = samples.size() / AudioOutput::Channels;
        return seconds + double(frames) / AudioOutput::SampleRate;
    }
};

namespace {

/// Seconds of sound handed to the device ahead of the picture's clock, and how late a stretch may be and still play.
constexpr double SoundLead = 0.1;
constexpr double SoundLate = 0.05;
/// How far the sound may run ahead of a clock that waits for its picture before it waits too: more than the device
/// takes at a time, so that a clock that keeps up never holds it.
constexpr double SoundEarly = 0.05;

/// Pictures that the worker decodes ahead of the clock.
constexpr size_t PicturesAhead = 3;
/// Where the sound lies further ahead in the file than the pictures, the worker reads on for it up to this many.
constexpr size_t PicturesMost = 8;
/// Seconds of sound that the worker keeps decoded.
constexpr double SoundAhead = 0.25;

/// The last error that the library logged on this thread. Its codes alone may name no cause: a picture of 0 by 0
/// pixels comes back as "Device or resource busy", while the log says that the size is invalid. Plain bytes: the
/// build destroys no thread's objects when it ends, so a text here would leak.
thread_local char loggedError[512];

void KeepLoggedErrors(void* context, int level, const char* format, va_list arguments) {
    if (level <= AV_LOG_ERROR) {
        std::va_list copy;
        va_copy(copy, arguments);
        std::vsnprintf(loggedError, sizeof loggedError, format, copy);
        va_end(copy);
    }
    av_log_default_callback(context, level, format, arguments);
}

void ForgetLoggedError() {
    loggedError[0] = '\0';
}

/// Why the library failed with `code`: what it logged since the last look, else the code's own text.
std::string ErrorText(int code) {
    const std::string logged(Trim(loggedError));
    ForgetLoggedError();
    if (!logged.empty())
        return logged;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

} // namespace

/// Opens and decodes on a thread of its own. The main thread reads what it shares under its lock.
class VideoPlayer::Decoder {
public:
    enum class State { Opening, Ready, Failed };

    explicit Decoder(std::string url) : _url(std::move(url)), _thread([this](std::stop_token stop) { Run(stop); }) {}

    ~Decoder() {
        _thread.request_stop();
        _wake.notify_all();
    }

    struct Info {
        int width = 0;
        int height = 0;
        double frameRate = 0;
        double length = 0;
        uint64_t frameCount = 0;
        int audioTracks = 0;
    };

    State state() {
        const std::scoped_lock lock(_mutex);
        return _state;
    }
    std::string error() {
        const std::scoped_lock lock(_mutex);
        return _error;
    }
    Info info() {
        const std::scoped_lock lock(_mutex);
        return _info;
    }

    /// The oldest picture of the current seek that is due by `seconds`, and with `takeAll` the latest such.
    std::optional<DecodedPicture> TakeDue(double seconds, bool takeAll) {
        std::optional<DecodedPicture> due;
        {
            const std::scoped_lock lock(_mutex);
            while (!_pictures.empty() && _pictures.front().seconds <= seconds + 1e-6) {
                due = TakeFirst(_pictures);
                if (!takeAll)
                    break;
            }
        }
        _wake.notify_all();
        return due;
    }

    /// The stretches of a sound track that start before `seconds`, oldest first.
    std::vector<DecodedSound> TakeSound(size_t track, double seconds) {
        std::vector<DecodedSound> taken;
        {
            const std::scoped_lock lock(_mutex);
            if (track >= _sounds.size())
                return taken;
            std::deque<DecodedSound>& sounds = _sounds[track];
            while (!sounds.empty() && sounds.front().seconds < seconds) {
                taken.push_back(TakeFirst(sounds));
            }
        }
        _wake.notify_all();
        return taken;
    }

    /// When the next picture is due: the oldest decoded one's time, never once the last has gone, else `expected`.
    double NextDue(double expected) {
        const std::scoped_lock lock(_mutex);
        if (!_pictures.empty())
            return _pictures.front().seconds;
        return _isAtEnd && !_seek ? std::numeric_limits<double>::infinity() : expected;
    }

    bool HasPicture() {
        const std::scoped_lock lock(_mutex);
        return !_pictures.empty();
    }

    int PictureCount() {
        const std::scoped_lock lock(_mutex);
        return int(_pictures.size());
    }

    /// Decoded to the end, and shown all.
    bool IsDrained() {
        const std::scoped_lock lock(_mutex);
        return _isAtEnd && _pictures.empty() && !_seek;
    }

    void Seek(double seconds) {
        {
            const std::scoped_lock lock(_mutex);
            _seek = std::max(seconds, 0.0);
            // What the worker is decoding now belongs to the old place: moving the generation on here, not when it
            // takes the seek, keeps it from landing in the emptied queues ahead of the new place's.
            ++_generation;
            _pictures.clear();
            for (std::deque<DecodedSound>& sounds : _sounds)
                sounds.clear();
            _isAtEnd = false;
        }
        _wake.notify_all();
    }

private:
    /// One sound track's decoder and its conversion to the output's format.
    struct SoundTrack {
        int stream = -1;
        AVCodecContext* codec = nullptr;
        SwrContext* resampler = nullptr;
        /// Where the next stretch starts when a frame carries no time.
        double next = 0;

        SoundTrack() = default;
        SoundTrack(const SoundTrack&) = delete;
        SoundTrack& operator=(const SoundTrack&) = delete;
        ~SoundTrack() {
            swr_free(&resampler);
            avcodec_free_context(&codec);
        }
    };

    struct Context {
        AVFormatContext* format = nullptr;
        AVCodecContext* codec = nullptr;
        SwsContext* scaler = nullptr;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        int stream = -1;
        std::vector<std::unique_ptr<SoundTrack>> sounds;

        ~Context() {
            sounds.clear();
            av_frame_free(&frame);
            av_packet_free(&packet);
            sws_freeContext(scaler);
            avcodec_free_context(&codec);
            avformat_close_input(&format);
        }
    };

    static int Interrupt(void* stopToken) { return static_cast<std::stop_token*>(stopToken)->stop_requested(); }

    void Fail(std::string error) {
        const std::scoped_lock lock(_mutex);
        _state = State::Failed;
        _error = std::move(error);
    }

    bool Open(Context& context, std::stop_token& stop) {
        // URLs need the network layer, which is set up once for every player.
        static const int network = (av_log_set_callback(KeepLoggedErrors), avformat_network_init());
        (void)network;
        ForgetLoggedError();
        // A player prepared before its url was set hears why, as for any other url that does not open.
        if (_url.empty()) {
            Fail("Cannot open a video: the player's url is empty");
            return false;
        }
        context.format = avformat_alloc_context();
        context.format->interrupt_callback = {Interrupt, &stop};
        // A server that takes the request and then sends nothing would hold the preparation, or the picture, for
        // good: a read that waits longer fails, and the video reports an error or ends where its data stopped.
        AVDictionary* options = nullptr;
        av_dict_set_int(&options, "rw_timeout", std::llround(std::max(0.001, NetworkTimeout.load()) * 1e6), 0);
        const int opened = avformat_open_input(&context.format, _url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) {
            // The decoder reads an empty file as a damaged header of whatever its name suggests.
            std::error_code unreadable;
            const bool isEmpty = std::filesystem::file_size(_url, unreadable) == 0 && !unreadable;
            Fail(Format("Cannot open {0}: {1}", _url, isEmpty ? "the file is empty" : ErrorText(opened)));
            return false;
        }
        ForgetLoggedError();
        if (const int code = avformat_find_stream_info(context.format, nullptr); code < 0) {
            Fail(Format("Cannot read {0}: {1}", _url, ErrorText(code)));
            return false;
        }
        const AVCodec* codec = nullptr;
        context.stream = av_find_best_stream(context.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (context.stream < 0 || !codec) {
            Fail(Format("{0} has no video that can be decoded", _url));
            return false;
        }
        const AVStream* stream = context.format->streams[context.stream];
        context.codec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context.codec, stream->codecpar);
        context.codec->thread_count = 1;
        ForgetLoggedError();
        if (const int code = avcodec_open2(context.codec, codec, nullptr); code < 0) {
            Fail(Format("Cannot decode {0}: {1}", _url, ErrorText(code)));
            return false;
        }

        Info info;
        info.width = context.codec->width;
        info.height = context.codec->height;
        const AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
        info.frameRate = rate.den ? av_q2d(rate) : 0;
        info.length = stream->duration > 0           ? double(stream->duration) * av_q2d(stream->time_base)
                      : context.format->duration > 0 ? double(context.format->duration) / AV_TIME_BASE
                                                     : 0;
        info.frameCount =
            stream->nb_frames > 0 ? uint64_t(stream->nb_frames) : uint64_t(std::llround(info.length * info.frameRate));
        for (unsigned i = 0; i < context.format->nb_streams; ++i)
            if (context.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                ++info.audioTracks;
                context.sounds.push_back(OpenSound(context, int(i)));
            }
        const std::scoped_lock lock(_mutex);
        _sounds.resize(context.sounds.size());
        _info = info;
        _state = State::Ready;
        return true;
    }

    /// A track whose codec is missing or refuses to open keeps its place, and stays silent.
    static std::unique_ptr<SoundTrack> OpenSound(Context& context, int stream) {
        auto track = std::make_unique<SoundTrack>();
        track->stream = stream;
        const AVCodecParameters* parameters = context.format->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            return track;
        track->codec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(track->codec, parameters);
        track->codec->thread_count = 1;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (avcodec_open2(track->codec, codec, nullptr) < 0 ||
            swr_alloc_set_opts2(&track->resampler, &stereo, AV_SAMPLE_FMT_FLT, AudioOutput::SampleRate,
                                &track->codec->ch_layout, track->codec->sample_fmt, track->codec->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(track->resampler) < 0) {
            swr_free(&track->resampler);
            avcodec_free_context(&track->codec);
        }
        return track;
    }

    /// Converts the sound frame that was received, and keeps what a seek has reached.
    void KeepSound(Context& context, size_t index, double skipUntil, uint64_t generation) {
        SoundTrack& track = *context.sounds[index];
        const AVFrame& frame = *context.frame;
        const AVStream* stream = context.format->streams[track.stream];
        const int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
        DecodedSound sound{
            generation, stamp == AV_NOPTS_VALUE ? track.next : double(stamp) * av_q2d(stream->time_base), {}};
        const int room = swr_get_out_samples(track.resampler, frame.nb_samples);
        if (room <= 0)
            return;
        sound.samples.resize(size_t(room) * AudioOutput::Channels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
        const int made =
            swr_convert(track.resampler, out, room, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
        if (made <= 0)
            return;
        sound.samples.resize(size_t(made) * AudioOutput::Channels);
        track.next = sound.end();
        if (sound.end() <= skipUntil)
            return;
        const std::scoped_lock lock(_mutex);
        if (generation == _generation)
            _sounds[index].push_back(std::move(sound));
    }

    /// Sound decoded ahead falls short, so the worker reads on while the pictures allow it.
    bool NeedsSound() const {
        if (_sounds.empty() || _pictures.size() >= PicturesMost)
            return false;
        const std::deque<DecodedSound>& sounds = _sounds.front();
        return sounds.empty() || sounds.back().end() - sounds.front().seconds < SoundAhead;
    }

    void Decode(Context& context, const AVPacket* packet, double skipUntil, uint64_t generation) {
        for (size_t i = 0; i < context.sounds.size(); ++i) {
            SoundTrack& track = *context.sounds[i];
            if (!track.resampler || (packet && packet->stream_index != track.stream))
                continue;
            avcodec_send_packet(track.codec, packet);
            while (avcodec_receive_frame(track.codec, context.frame) == 0) {
                KeepSound(context, i, skipUntil, generation);
                av_frame_unref(context.frame);
            }
        }
    }

    /// Converts the frame that was received, unless a seek has not reached it yet.
    void Keep(Context& context, double skipUntil, uint64_t generation) {
        const AVFrame& frame = *context.frame;
        const AVStream* stream = context.format->streams[context.stream];
        const int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
        const double seconds = stamp == AV_NOPTS_VALUE ? 0 : double(stamp) * av_q2d(stream->time_base);
        if (seconds + 1e-6 < skipUntil)
            return;
        DecodedPicture picture{generation,   std::llround(seconds * _info.frameRate),
                               seconds,      frame.width,
                               frame.height, std::vector<uint8_t>(size_t(frame.width) * size_t(frame.height) * 4)};
        context.scaler =
            sws_getCachedContext(context.scaler, frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                 frame.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {picture.rgba.data()};
        int strides[4] = {frame.width * 4};
        sws_scale(context.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
        const std::scoped_lock lock(_mutex);
        if (generation == _generation)
            _pictures.push_back(std::move(picture));
    }

    void Run(std::stop_token stop) {
        Context context;
        if (!Open(context, stop))
            return;
        double skipUntil = 0;
        uint64_t generation = 0;
        bool isFlushing = false;
        while (!stop.stop_requested()) {
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, stop,
                           [&] { return _seek || (!_isAtEnd && (_pictures.size() < PicturesAhead || NeedsSound())); });
                if (stop.stop_requested())
                    return;
                if (const std::optional<double> target = std::exchange(_seek, std::nullopt)) {
                    generation = _generation;
                    skipUntil = *target;
                    isFlushing = false;
                    lock.unlock();
                    const AVStream* stream = context.format->streams[context.stream];
                    // A clip of unknown length takes any time, and the stream's count of ticks must not overflow.
                    const double ticks = std::min(*target / av_q2d(stream->time_base), 0x1p62);
                    av_seek_frame(context.format, context.stream, int64_t(ticks), AVSEEK_FLAG_BACKWARD);
                    avcodec_flush_buffers(context.codec);
                    for (const std::unique_ptr<SoundTrack>& track : context.sounds)
                        if (track->codec) {
                            avcodec_flush_buffers(track->codec);
                            track->next = *target;
                        }
                    continue;
                }
            }
            if (!isFlushing) {
                const int read = av_read_frame(context.format, context.packet);
                if (read < 0) {
                    isFlushing = true;
                    avcodec_send_packet(context.codec, nullptr);
                    Decode(context, nullptr, skipUntil, generation);
                } else {
                    if (context.packet->stream_index == context.stream)
                        avcodec_send_packet(context.codec, context.packet);
                    else
                        Decode(context, context.packet, skipUntil, generation);
                    av_packet_unref(context.packet);
                }
            }
            int received = 0;
            while ((received = avcodec_receive_frame(context.codec, context.frame)) == 0) {
                Keep(context, skipUntil, generation);
                av_frame_unref(context.frame);
            }
            if (isFlushing && received == AVERROR_EOF) {
                const std::scoped_lock lock(_mutex);
                if (generation == _generation)
                    _isAtEnd = true;
            }
        }
    }

    const std::string _url;
    std::mutex _mutex;
    std::condition_variable_any _wake;
    State _state = State::Opening;
    std::string _error;
    Info _info;
    std::deque<DecodedPicture> _pictures;
    std::vector<std::deque<DecodedSound>> _sounds;
    std::optional<double> _seek;
    uint64_t _generation = 0;
    bool _isAtEnd = false;
    // Last, so that it starts once the rest is there.
    std::jthread _thread;
};

VideoPlayer::VideoPlayer() : PlayerComponent(Turn::Effects) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setUrl(std::string url) {
    if (url == _url)
        return;
    Stop();
    _url = std::move(url);
}

void VideoPlayer::setPlaybackSpeed(float speed) {
    // It would stop the clock for good, while the player still plays.
    if (std::isnan(speed))
        throw ArgumentError("A video's playback speed must be a number, not NaN");
    _speed = Mathf::Clamp(speed, 0.01f, 10.0f);
}

void VideoPlayer::Prepare() {
    // Whoever asks waits for the word: a player that is prepared already says so again, in a later frame as the first
    // time. One that is opening says so once for every request.
    if (_isPrepared)
        _isPrepareAsked = true;
    Open();
}

void VideoPlayer::Open() {
    if (_decoder)
        return;
    _decoder = std::make_shared<Decoder>(_url);
}

void VideoPlayer::Play() {
    _isPlaying = true;
    PauseSound(false);
    // A clip that has played to its end plays again from its start, rather than ending again at once.
    if (std::exchange(_hasEnded, false)) {
        _hasStarted = false;
        Seek(0);
    }
    Open();
}

void VideoPlayer::Pause() {
    _isPlaying = false;
    // The sound queued ahead was taken from the decoder already: dropped here, it would leave the device a lead short
    // when playing goes on, and the sound would run ahead of the picture from then on.
    PauseSound(true);
}

void VideoPlayer::Stop() {
    _isPlaying = false;
    Release();
}

void VideoPlayer::Release() {
    ClearSound();
    StopDrawing();
    _decoder = nullptr;
    _isPrepared = false;
    _isPrepareAsked = false;
    _pendingSeek.reset();
    _hasStarted = false;
    _hasEnded = false;
    _canLoop = false;
    _isSeeking = false;
    _clock = 0;
    _frame = -1;
    _shownAt = 0;
}

void VideoPlayer::setTime(double seconds) {
    // Before the clip is open its length and rate are unknown: the seek waits for them.
    if (!_isPrepared)
        return void(_pendingSeek = PendingSeek{seconds, std::nullopt});
    _canLoop = true;
    Seek(seconds);
}

void VideoPlayer::setFrame(int64_t frame) {
    if (!_isPrepared)
        return void(_pendingSeek = PendingSeek{0, frame});
    const float rate = frameRate();
    _canLoop = true;
    Seek(rate > 0 ? double(frame) / rate : 0);
}

void VideoPlayer::Seek(double seconds) {
    if (!_decoder || !_isPrepared)
        return;
    // A time that is not a number goes to the start, and one past the end to the end.
    const double end = length();
    _clock = !(seconds > 0) ? 0 : end > 0 ? std::min(seconds, end) : seconds;
    _isSeeking = true;
    _hasEnded = false;
    ClearSound();
    _decoder->Seek(_clock);
}

void VideoPlayer::OpenSound() {
    for (Track& track : _tracks) {
        if (!track.channel)
            track.channel = AudioOutput::OpenChannel();
        track.ApplyGain();
    }
}

void VideoPlayer::FeedSound(Decoder& decoder) {
    // At another speed the picture plays in silence, and only what it has passed is dropped: the lead stays with the
    // decoder, so that the sound comes back in step once the speed is normal again.
    const bool isAudible = std::abs(_speed - 1) < 1e-3f;
    const double until = _clock + (isAudible ? SoundLead : 0);
    for (size_t i = 0; i < _tracks.size(); ++i) {
        Track& track = _tracks[i];
        for (const DecodedSound& sound : decoder.TakeSound(i, until))
            if (isAudible && track.channel && sound.end() >= _clock - SoundLate) {
                track.channel->Queue(sound.samples);
                track.queuedUntil = sound.end();
            }
    }
}

void VideoPlayer::HoldSound() {
    // The device plays on in real time while the clock waits for a late picture. Held near where the clock stands, it
    // keeps most of the lead that it was queued; it waits on until the clock has caught up with it, so that it comes
    // back in step rather than a little early.
    for (const Track& track : _tracks)
        if (track.channel) {
            const double playing = track.queuedUntil - track.channel->queuedSeconds();
            const double early = track.channel->isPaused() ? 0 : SoundEarly;
            track.channel->setPaused(!skipOnDrop && playing > _clock + early);
        }
}

void VideoPlayer::PauseSound(bool isPaused) {
    for (const Track& track : _tracks)
        if (track.channel)
            track.channel->setPaused(isPaused);
}

void VideoPlayer::ClearSound() {
    for (Track& track : _tracks) {
        if (track.channel)
            track.channel->Clear();
        track.queuedUntil = -std::numeric_limits<double>::infinity();
    }
}

void VideoPlayer::Track::ApplyGain() const {
    if (channel)
        channel->setGain(isMuted ? 0 : volume);
}

uint64_t VideoPlayer::frameCount() const {
    return _isPrepared ? _decoder->info().frameCount : 0;
}

float VideoPlayer::frameRate() const {
    return _isPrepared ? float(_decoder->info().frameRate) : 0;
}

double VideoPlayer::length() const {
    return _isPrepared ? _decoder->info().length : 0;
}

int VideoPlayer::width() const {
    return _isPrepared ? _decoder->info().width : 0;
}

int VideoPlayer::height() const {
    return _isPrepared ? _decoder->info().height : 0;
}

int VideoPlayer::audioTrackCount() const {
    return static_cast<int>(_tracks.size());
}

void VideoPlayer::SetDirectAudioMute(int trackIndex, bool mute) {
    Track& track = At(_tracks, trackIndex);
    track.isMuted = mute;
    track.ApplyGain();
}

bool VideoPlayer::GetDirectAudioMute(int trackIndex) const {
    return At(_tracks, trackIndex).isMuted;
}

void VideoPlayer::SetDirectAudioVolume(int trackIndex, float volume) {
    Track& track = At(_tracks, trackIndex);
    // It passes the clamp, and would turn every sound that the device mixes with it into NaN.
    if (std::isnan(volume))
        throw ArgumentError("A track's volume must be a number, not NaN");
    track.volume = Mathf::Clamp01(volume);
    track.ApplyGain();
}

float VideoPlayer::GetDirectAudioVolume(int trackIndex) const {
    return At(_tracks, trackIndex).volume;
}

void VideoPlayer::OnEnable() {
    PlayerComponent::OnEnable();
    if (playOnAwake)
        Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnDestroy() {
    Stop();
    StopDrawing();
    DestroyImmediate(std::exchange(_fitMaterial, nullptr));
    DestroyImmediate(std::exchange(_planeMaterial, nullptr));
    for (Track& track : _tracks)
        track.channel = nullptr;
    // A handler that the scripts attached could keep this player alive through its own callback.
    prepareCompleted.Clear();
    started.Clear();
    loopPointReached.Clear();
    frameReady.Clear();
    errorReceived.Clear();
    seekCompleted.Clear();
}

void VideoPlayer::Advance() {
    const Ref self(this);
    const std::shared_ptr<Decoder> decoder = _decoder;
    if (!decoder)
        return;
    if (_isPrepared && std::exchange(_isPrepareAsked, false)) {
        const auto handlers = prepareCompleted;
        handlers(self);
        if (IsDestroyed() || _decoder != decoder)
            return;
    }
    if (!_isPrepared) {
        const Decoder::State state = decoder->state();
        if (state == Decoder::State::Opening)
            return;
        if (state == Decoder::State::Failed) {
            const std::string error = decoder->error();
            _isPlaying = false;
            Release();
            const auto handlers = errorReceived;
            return handlers(self, error);
        }
        _isPrepared = true;
        if (_tracks.size() != size_t(decoder->info().audioTracks))
            _tracks.assign(size_t(decoder->info().audioTracks), {});
        OpenSound();
        if (const std::optional<PendingSeek> seek = std::exchange(_pendingSeek, std::nullopt))
            seek->frame ? setFrame(*seek->frame) : setTime(seek->seconds);
        const auto handlers = prepareCompleted;
        handlers(self);
        if (IsDestroyed() || _decoder != decoder)
            return;
    }
    if (!_isPlaying)
        return;
    const double before = _clock;
    if (!_hasStarted) {
        // A clip without a single picture starts, and ends, all the same.
        if (waitForFirstFrame && !decoder->HasPicture() && !decoder->IsDrained())
            return;
        _hasStarted = true;
        const auto handlers = started;
        handlers(self);
        if (IsDestroyed() || _decoder != decoder || !_isPlaying)
            return;
    } else if (!_isSeeking) {
        _clock += double(Time::unscaledDeltaTime()) * _speed;
    }

    // A seek lands on the first picture at or after its place, which may stand a little later than the clock: it
    // shows at once, for the clock waits for it.
    const double due = _isSeeking ? std::numeric_limits<double>::infinity() : _clock;
    if (std::optional<DecodedPicture> picture = decoder->TakeDue(due, skipOnDrop && !_isSeeking)) {
        const bool wasSeeking = std::exchange(_isSeeking, false);
        Show(*picture);
        if (IsDestroyed() || _decoder != decoder)
            return;
        if (wasSeeking) {
            const auto handlers = seekCompleted;
            handlers(self);
            if (IsDestroyed() || _decoder != decoder)
                return;
        }
    }
    if (!_isSeeking) {
        if (!skipOnDrop)
            HoldClock(*decoder, before);
        FeedSound(*decoder);
        HoldSound();
    }
    if (!decoder->IsDrained())
        return;
    // A seek past the last picture lands at the end, where no picture shows it.
    if (std::exchange(_isSeeking, false)) {
        const auto handlers = seekCompleted;
        handlers(self);
        if (IsDestroyed() || _decoder != decoder)
            return;
    }
    ReachEnd();
}

void VideoPlayer::HoldClock(Decoder& decoder, double before) {
    // Before the first picture, and without a rate to tell when the next is due, the clock waits where it stood.
    const double rate = decoder.info().frameRate;
    const double expected = _frame >= 0 && rate > 0 ? _shownAt + 1 / rate : before;
    // One picture is taken a frame, so a clock that overtook the next one is only held back within this frame's step.
    _clock = std::max(before, std::min(_clock, decoder.NextDue(expected)));
}

void VideoPlayer::Show(const DecodedPicture& picture) {
    if (!_picture || _picture->width() != picture.width || _picture->height() != picture.height)
        _picture = New<Texture2D>(picture.width, picture.height, TextureFormat::RGBA32);
    // The texture's rows run from the bottom.
    const std::span<uint8_t> pixels = _picture->rawPixels();
    const size_t row = size_t(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.rgba.begin() + std::ptrdiff_t(row * size_t(picture.height - 1 - y)), row,
                    pixels.begin() + std::ptrdiff_t(row * size_t(y)));
    _picture->Apply();
    _frame = picture.index;
    _shownAt = picture.seconds;
    _canLoop = true;
    if (renderMode == VideoRenderMode::RenderTexture && targetTexture)
        DrawInto(targetTexture);
    if (renderMode == VideoRenderMode::CameraFarPlane || renderMode == VideoRenderMode::CameraNearPlane) {
        if (!_planeMaterial)
            _planeMaterial = New<Material>(Shader::transparent());
        _planeMaterial->setMainTexture(_picture);
        StartDrawing();
    }
    if (sendFrameReadyEvents) {
        const auto handlers = frameReady;
        handlers(Ref(this), _frame);
    }
}

Vector2 VideoPlayer::FittedShare(Vector2 target) const {
    const Vector2 picture(float(_picture->width()), float(_picture->height()));
    float scale = 1;
    switch (aspectRatio) {
    case VideoAspectRatio::Stretch:
        return {1, 1};
    case VideoAspectRatio::NoScaling:
        break;
    case VideoAspectRatio::FitVertically:
        scale = target.y / picture.y;
        break;
    case VideoAspectRatio::FitHorizontally:
        scale = target.x / picture.x;
        break;
    case VideoAspectRatio::FitInside:
        scale = std::min(target.x / picture.x, target.y / picture.y);
        break;
    case VideoAspectRatio::FitOutside:
        scale = std::max(target.x / picture.x, target.y / picture.y);
        break;
    }
    return {picture.x * scale / target.x, picture.y * scale / target.y};
}

void VideoPlayer::DrawInto(const Ref<RenderTexture>& target) {
    const Vector2 share = FittedShare({float(target->width()), float(target->height())});
    if (share == Vector2(1, 1))
        return Graphics::Blit(_picture, target);
    // Centred, with black where the picture does not reach.
    if (!_fitMaterial)
        _fitMaterial = New<Material>(Shader::unlit());
    _fitMaterial->setMainTexture(_picture);
    CommandBuffer draw;
    draw.SetRenderTarget(target);
    draw.ClearRenderTarget(false, true, Color::black());
    draw.SetGlobalMatrix(Shader::PropertyToID("_MatrixVP"), Matrix4x4::identity());
    draw.DrawMesh(Mesh::quad(), Matrix4x4::TRS({}, {}, {2 * share.x, 2 * share.y, 1}), _fitMaterial);
    Graphics::ExecuteCommandBuffer(draw);
}

void VideoPlayer::SubmitDraws(const Camera& camera, DrawList& draws) {
    const bool isFar = renderMode == VideoRenderMode::CameraFarPlane;
    if (!isFar && renderMode != VideoRenderMode::CameraNearPlane)
        return;
    if (!_picture || !_planeMaterial || &camera != targetCamera.get())
        return;
    // Just inside the clipping plane, and as large as the view there.
    const float distance = isFar ? camera.farClipPlane * 0.999f : camera.nearClipPlane * 1.001f;
    const float height = camera.orthographic ? 2 * camera.orthographicSize
                                             : 2 * distance * std::tan(camera.fieldOfView * Mathf::Deg2Rad / 2);
    const Vector2 view(height * camera.aspect(), height);
    const Vector2 share = FittedShare({float(camera.pixelWidth()), float(camera.pixelHeight())});
    const Matrix4x4 placement =
        Matrix4x4::TRS({0, 0, distance}, Quaternion::identity(), {view.x * share.x, view.y * share.y, 1});
    _planeMaterial->setColor(Color::white().WithAlpha(isFar ? 1 : targetCameraAlpha));
    draws.push_back({.mesh = Mesh::quad(),
                     .material = _planeMaterial,
                     .matrix = camera.transform()->localToWorldMatrix() * placement,
                     .owner = Ref<Object>(this),
                     .queue = isFar ? RenderQueue::Geometry - 1000 : RenderQueue::Overlay,
                     .center = camera.transform()->position()});
}

void VideoPlayer::ReachEnd() {
    const Ref self(this);
    // A clip that showed no picture on its way round would come round again in every frame, and report each time.
    if (isLooping && std::exchange(_canLoop, false)) {
        Seek(0);
        _clock = 0;
    } else {
        // A long frame, such as one after the game was held, takes the clock far past the last picture.
        if (const double end = length(); end > 0)
            _clock = std::min(_clock, end);
        _isPlaying = false;
        _hasEnded = true;
    }
    const auto handlers = loopPointReached;
    handlers(self);
}

int VideoPlayer::decodedPictureCount() const {
    return _decoder ? _decoder->PictureCount() : 0;
}

} // namespace Vesk
