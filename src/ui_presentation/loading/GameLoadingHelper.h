#pragma once

#include "platform/canvas/RawImage.h"
#include "platform/media/VideoPlayer.h"

namespace Vesk {

/// The extras of the loading view's template: a download tip while the installed game is older than a configured
/// version, and the login video that plays during a large update. The video file is itself an update, so it plays
/// under a temporary name in the persistent folder, and gets its own name back afterwards.
class SCRIPT_CLASS("Vesk") GameLoadingHelper {
public:
    /// Above this many bytes, an update plays the login video.
    static constexpr int64_t VideoThreshold = 10'485'760;
    static constexpr std::string_view VideoFolder = "Arbor/UI/Video";
    static constexpr std::string_view VideoPath = "Arbor/UI/Video/LoginVideo.mp4";
    static constexpr std::string_view PlayingSuffix = "_dlvs.mp4";

    /// The installed game version, which the launcher keeps; the main component connects it. None counts as 0.
    NO_SCRIPT static inline Delegate<int()> installedGameVersion;

    /// Remembers the template, and shows its download tip when the installed game is older than the tip's version.
    PATCHABLE static void SpecialInit(const Ref<SceneObject>& view);
    /// Ends a video that still plays, then destroys the tip and the video of the bound template, and forgets it.
    PATCHABLE static void SpecialDestroy();
    static bool NeedSpecialSet(int64_t totalSize) { return totalSize > VideoThreshold; }
    /// Gives leftover temporary video files their names back, or deletes them beside a newer file.
    PATCHABLE static void SpecialVideoCheck();
    /// Plays the login video full-screen on the template, from a temporary name when it lies in the persistent folder.
    /// Nothing happens without the template's player and its raw image, or when no version list holds the video.
    PATCHABLE static void SpecialBeginSet();
    /// Stops the video and gives the file its name back; a file that cannot be moved back is downloaded again.
    PATCHABLE static void SpecialEndSet();
    /// Mutes the player by the setting "Setting_1003", and sets its volume by "Setting_1001" out of 100.
    PATCHABLE static void UpdateAudioConfig();

    NO_SCRIPT static const Ref<SceneObject>& video() { return _videoGO; }

private:
    static inline Ref<SceneObject> _viewGO;
    static inline Ref<SceneObject> _downloadTipsGO;
    static inline Ref<SceneObject> _videoGO;
    static inline Ref<RawImage> _videoImg;
    static inline Ref<VideoPlayer> _videoPlayer;
    static inline Ref<RenderTexture> _renderTex;
    /// The file that the video plays from, kept apart from the player, which may go with its template.
    static inline std::string _playingFile;
};

} // namespace Vesk
