#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

class Button;
class CanvasScaler;
class VideoPlayer;

/// The intro video of the launcher scene. It holds the launcher back while it plays, and lets a player who has seen it
/// to its end once skip it from then on.
class SCRIPT_CLASS("Vesk") VPer final : public Component {
public:
    static constexpr std::string_view VIDEO_PATH = "/Arbor/UI/Video/VerdanceVideo.m4v";
    static constexpr float DELAY_SHOW_TIME = 0.1f;
    static constexpr std::string_view SAW_PV_KEY = "VPER_SAW_PV_KEY";

    std::string themeParkMapContent = "cn";
    /// The cover shown until the video plays.
    Ref<SceneObject> bg;
    Ref<Button> skip;
    /// None means no video.
    Ref<VideoPlayer> vp;
    Ref<CanvasScaler> cscaler;
    /// The launcher's object, which hears "SetPlayingVPState".
    Ref<SceneObject> driver;

    void OnSkipClick();
    /// Narrower than 16:9 fits the video across and the canvas to the width; else down and to the height.
    void ChangeFit(int width, int height);
    void UpdateAudioConfig();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void SendDriverMessage(bool isPlaying);
    Routine DelayShow();

    bool _isPlaying = false;
    bool _sawPV = false;
    bool _hasFailed = false;
};

} // namespace Vesk
