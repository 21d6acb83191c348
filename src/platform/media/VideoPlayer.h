#pragma once

#include "platform/animation/PlayerComponent.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"

#include <atomic>
#include <limits>
#include <memory>
#include <optional>

namespace Vesk {

class AudioChannel;

enum class SCRIPT_CLASS("Stage") VideoRenderMode { CameraFarPlane, CameraNearPlane, RenderTexture, APIOnly };
/// How a picture of another shape fills the target.
enum class SCRIPT_CLASS("Stage") VideoAspectRatio {
    NoScaling,
    FitVertically,
    FitHorizontally,
    FitInside,
    FitOutside,
    Stretch
};

/// Plays a video file, or a URL, into a texture. A worker thread opens and decodes it, so `Prepare` returns at once and
/// `prepareCompleted` follows in a later frame; every event is raised on the main thread while the player exists. Each
/// sound track plays through the sound device, led by the picture's clock, at the normal speed only.
class SCRIPT_CLASS("Stage") VideoPlayer final : public PlayerComponent, private DrawSource {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    /// Seconds that a read from a url may wait for data before the video fails there.
    NO_SCRIPT static inline std::atomic<double> NetworkTimeout = 10;

    /// A file path, or anything that the demuxer opens, such as "https://...". Setting it drops what was prepared.
    PROPERTY const std::string& url() const { return _url; }
    PROPERTY void setUrl(std::string url);

    bool playOnAwake = true;
    /// Starts the clock only once the first picture is there.
    bool waitForFirstFrame = true;
    bool isLooping = false;
    /// Drops pictures that are late, rather than slowing down. Off, the clock waits at each picture that the decoder
    /// has not delivered yet, and the sound waits with it.
    bool skipOnDrop = true;
    /// From 0.01 to 10.
    PROPERTY float playbackSpeed() const { return _speed; }
    PROPERTY void setPlaybackSpeed(float speed);
    VideoRenderMode renderMode = VideoRenderMode::RenderTexture;
    VideoAspectRatio aspectRatio = VideoAspectRatio::FitInside;
    Ref<RenderTexture> targetTexture;
    /// For the camera planes: the picture stands behind or in front of everything that this camera sees.
    Ref<Camera> targetCamera;
    /// Of the picture on the near plane.
    float targetCameraAlpha = 1;
    bool sendFrameReadyEvents = false;

    Multicast<void(const Ref<VideoPlayer>& source)> prepareCompleted;
    Multicast<void(const Ref<VideoPlayer>& source)> started;
    /// At the end, also of each loop.
    Multicast<void(const Ref<VideoPlayer>& source)> loopPointReached;
    Multicast<void(const Ref<VideoPlayer>& source, int64_t frame)> frameReady;
    Multicast<void(const Ref<VideoPlayer>& source, const std::string& message)> errorReceived;
    Multicast<void(const Ref<VideoPlayer>& source)> seekCompleted;

    /// Opens the video on the worker, unless that is under way or done; a player prepared already raises
    /// `prepareCompleted` again in a later frame. Without a url, `errorReceived` says so.
    void Prepare();
    /// Prepares first where needed. A clip that has played to its end starts again.
    void Play();
    /// Holds the picture and its sound where they are; the sound queued ahead waits with them.
    void Pause();
    /// Goes back to the start and forgets the preparation.
    void Stop();

    PROPERTY bool isPrepared() const { return _isPrepared; }
    PROPERTY bool isPlaying() const { return _isPlaying; }
    PROPERTY bool isPaused() const { return _isPrepared && !_isPlaying; }

    /// Seconds from the start; setting it seeks within the clip, once it is prepared when it is not yet.
    PROPERTY double time() const { return _clock; }
    PROPERTY void setTime(double seconds);
    /// The picture that shows; -1 before the first.
    PROPERTY int64_t frame() const { return _frame; }
    PROPERTY void setFrame(int64_t frame);
    PROPERTY uint64_t frameCount() const;
    PROPERTY float frameRate() const;
    PROPERTY double length() const;
    PROPERTY int width() const;
    PROPERTY int height() const;
    /// The last picture, in the video's size.
    PROPERTY Ref<Texture2D> texture() const { return _picture; }

    PROPERTY int audioTrackCount() const;
    PROPERTY int controlledAudioTrackCount() const { return audioTrackCount(); }
    PROPERTY bool canSetDirectAudioVolume() const { return true; }
    /// A track out of range throws ArgumentError.
    void SetDirectAudioMute(int trackIndex, bool mute);
    bool GetDirectAudioMute(int trackIndex) const;
    /// Kept within 0 to 1.
    void SetDirectAudioVolume(int trackIndex, float volume);
    float GetDirectAudioVolume(int trackIndex) const;
    /// Where a track's sound goes; null before the first preparation.
    NO_SCRIPT const AudioChannel* audioChannel(int trackIndex) const { return At(_tracks, trackIndex).channel.get(); }
    /// The pictures decoded ahead and not yet shown.
    NO_SCRIPT int decodedPictureCount() const;

    class Decoder;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Advance() override;

    void Show(const struct DecodedPicture& picture);
    void HoldClock(Decoder& decoder, double before);
    void ReachEnd();
    /// The share of the target, across and up, that the picture covers.
    Vector2 FittedShare(Vector2 target) const;
    void DrawInto(const Ref<RenderTexture>& target);
    void SubmitDraws(const Camera& camera, DrawList& draws) override;
    void Seek(double seconds);
    /// Starts the worker where none runs, without a word to anyone who asked for a preparation.
    void Open();
    void Release();
    void OpenSound();
    void FeedSound(Decoder& decoder);
    void PauseSound(bool isPaused);
    void HoldSound();
    void ClearSound();

    std::string _url;
    float _speed = 1;
    std::shared_ptr<Decoder> _decoder;
    bool _isPrepared = false;
    /// A preparation asked for once the player was prepared, answered in the next frame.
    bool _isPrepareAsked = false;
    bool _isPlaying = false;
    bool _hasStarted = false;
    /// Played to the end without looping, and not sent elsewhere since.
    bool _hasEnded = false;
    /// A picture has shown, or a caller has sought, since the clip last came round.
    bool _canLoop = false;
    /// A seek asked for before the preparation was done: a time, or a frame.
    struct PendingSeek {
        double seconds = 0;
        std::optional<int64_t> frame;
    };
    std::optional<PendingSeek> _pendingSeek;
    bool _isSeeking = false;
    double _clock = 0;
    int64_t _frame = -1;
    /// Where the picture that shows stands in the file.
    double _shownAt = 0;
    Ref<Texture2D> _picture;
    Ref<Material> _fitMaterial;
    Ref<Material> _planeMaterial;
    struct Track {
        bool isMuted = false;
        float volume = 1;
        std::shared_ptr<AudioChannel> channel;
        /// Where the sound queued last ends; none since the channel was last cleared.
        double queuedUntil = -std::numeric_limits<double>::infinity();

        void ApplyGain() const;
    };
    std::vector<Track> _tracks;
};

} // namespace Vesk
