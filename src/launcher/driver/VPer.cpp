/*
 * Holds the launcher back while an intro video plays, then destroys its own scene object. Awake
 * sends the driver true, and Start hooks up the player's events before it asks for the
 * preparation. The prepared event plays the video and, through DelayShow, sets _isPlaying, which
 * lets Update end the scene object once the player no longer plays. An error or a missing player
 * sets the same flag, so those paths end through Update too.
 */
#include "launcher/driver/VPer.h"

#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/device/Preferences.h"
#include "platform/device/Screen.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace Vesk {

void VPer::Awake() {
    SendDriverMessage(true);
}

void VPer::Start() {
    SceneObject::DontDestroyOnLoad(sceneObject());
    if (vp) {
        ChangeFit(Screen::width(), Screen::height());
        vp->prepareCompleted += [self = Ref(this)](const Ref<VideoPlayer>& player) {
            player->Play();
            self->StartCoroutine(self->DelayShow());
        };
        vp->errorReceived += [self = Ref(this)](const Ref<VideoPlayer>& player, const std::string& message) {
            player->Stop();
            self->_hasFailed = true;
            self->_isPlaying = true;
            ZLogger::Error("[VPer] video prepare error: {0}", message);
        };
        if (vp->url().empty())
            vp->setUrl(
                PathUtils::GetAutoResRealFilePath("ArborThemePark/" + themeParkMapContent + std::string(VIDEO_PATH)));
        vp->Prepare();
        UpdateAudioConfig();
    } else {
        _isPlaying = true;
    }
    if (skip) {
        _sawPV = Preferences::GetInt(std::string(SAW_PV_KEY), 0) == 1;
        // Without a stored 1 the button stays hidden and gets no handler.
        skip->sceneObject()->SetActive(_sawPV);
        if (_sawPV)
            skip->onClick += [self = Ref(this)] { self->OnSkipClick(); };
    }
}

void VPer::ChangeFit(int width, int height) {
    // In single precision, as the screen sizes are compared: 16:9 itself fits down.
    const bool narrower = height > 0 && static_cast<float>(width) / static_cast<float>(height) < 1.7777778f;
    // 1024 by 768 gives 1.33, so the video fits across and the canvas match is 0; 2400 by 1080
    // gives 2.22, so it fits down and the match is 1. A height of 0 skips the division and counts
    // as not narrower.
    if (vp)
        vp->aspectRatio = narrower ? VideoAspectRatio::FitHorizontally : VideoAspectRatio::FitVertically;
    if (cscaler)
        cscaler->matchWidthOrHeight = narrower ? 0.0f : 1.0f;
}

void VPer::UpdateAudioConfig() {
    if (!vp)
        return;
    const bool mute = Preferences::GetInt("Setting_1003", 1) == 0;
    // The stored percent is clamped before it is scaled: 35 gives 0.35, and 150 gives 1.0.
    const float volume = std::clamp(Preferences::GetInt("Setting_1001", 100), 0, 100) / 100.0f;
    for (int track = 0; track < vp->controlledAudioTrackCount(); ++track) {
        if (mute)
            vp->SetDirectAudioMute(track, true);
        if (vp->canSetDirectAudioVolume())
            vp->SetDirectAudioVolume(track, volume);
    }
}

Routine VPer::DelayShow() {
    co_await WaitRealSeconds{DELAY_SHOW_TIME};
    if (bg)
        bg->SetActive(false);
    // Set only after the delay: Update ends everything as soon as this is true and the player does
    // not report playing, so the player needs this time to start.
    _isPlaying = true;
}

void VPer::Update() {
    if (!_isPlaying || (vp && vp->isPlaying()))
        return;
    // A video that failed was not seen, and the next start must not offer to skip it.
    if (!_hasFailed)
        Preferences::SetInt(std::string(SAW_PV_KEY), 1);
    SendDriverMessage(false);
    EngineObject::Destroy(sceneObject());
}

void VPer::OnSkipClick() {
    SendDriverMessage(false);
    EngineObject::Destroy(sceneObject());
}

void VPer::OnDestroy() {
    SendDriverMessage(false);
    // Taking the player out of vp first leaves null for the other methods, which test for it.
    if (const Ref player = std::exchange(vp, nullptr)) {
        if (player->isPlaying())
            player->Stop();
        EngineObject::Destroy(player);
    }
}

void VPer::SendDriverMessage(bool isPlaying) {
    // The launcher may be gone by the time the video ends.
    if (driver)
        driver->SendMessage("SetPlayingVPState", isPlaying);
}

} // namespace Vesk
