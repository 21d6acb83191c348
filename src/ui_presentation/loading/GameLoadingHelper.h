#pragma once

#include "platform/scene/SceneObject.h"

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

    /// The installed game version, which the launcher keeps.
    static inline int installedGameVersion = 0;

    /// Remembers the template, and shows its download tip when the installed game is older than the tip's version.
    static void SpecialInit(const Ref<SceneObject>& view);
    /// Destroys the tip and the video of the bound template, and forgets it.
    static void SpecialDestroy();
    static bool NeedSpecialSet(int64_t totalSize) { return totalSize > VideoThreshold; }
    /// Gives leftover temporary video files their names back, or deletes them beside a newer file.
    static void SpecialVideoCheck();

    NO_SCRIPT static const Ref<SceneObject>& downloadTips() { return _downloadTipsGO; }
    NO_SCRIPT static const Ref<SceneObject>& video() { return _videoGO; }

private:
    static inline Ref<SceneObject> _viewGO;
    static inline Ref<SceneObject> _downloadTipsGO;
    static inline Ref<SceneObject> _videoGO;
};

} // namespace Vesk
