#include "ui_presentation/loading/GameLoadingHelper.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/canvas/Text.h"
#include "platform/device/Preferences.h"
#include "platform/object/Text.h"
#include "ui_presentation/media/VideoVariants.h"

#include <filesystem>

namespace Vesk {
namespace {

Ref<SceneObject> ChildOf(const Ref<SceneObject>& parent, std::string_view path) {
    const Ref<Transform> found = parent->transform()->Find(path);
    return found ? found->sceneObject() : nullptr;
}

/// Shows the picture once there is one, and starts it with the player's sound settings.
void OnVideoPrepared(const Ref<VideoPlayer>& player) {
    const Ref<SceneObject>& video = GameLoadingHelper::video();
    if (const Ref<RawImage> image = video ? video->GetComponentInChildren<RawImage>(true) : nullptr)
        image->setEnabled(true);
    GameLoadingHelper::UpdateAudioConfig();
    player->Play();
}

/// The prepared handler, by identity, so that it can be taken off again.
const Delegate<void(const Ref<VideoPlayer>&)>& PreparedHandler() {
    static const Delegate<void(const Ref<VideoPlayer>&)> handler(&OnVideoPrepared);
    return handler;
}

/// A video that cannot play is skipped: the update goes on under the loading view, without an empty picture over it.
void OnVideoFailed(const Ref<VideoPlayer>&, const std::string& message) {
    // The player's reason names the file.
    ZLogger::Warning("[GameLoadingHelper] the login video is skipped: {0}", message);
    if (const Ref<SceneObject>& video = GameLoadingHelper::video())
        video->SetActive(false);
}

const Delegate<void(const Ref<VideoPlayer>&, const std::string&)>& FailedHandler() {
    static const Delegate<void(const Ref<VideoPlayer>&, const std::string&)> handler(&OnVideoFailed);
    return handler;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    if (const size_t at = text.rfind(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

/// "LoginVideo*_dlvs.mp4".
bool IsLeftover(std::string_view name) {
    return name.starts_with("LoginVideo") && name.ends_with(GameLoadingHelper::PlayingSuffix) &&
           name.size() >= std::string_view("LoginVideo").size() + GameLoadingHelper::PlayingSuffix.size();
}

} // namespace

void GameLoadingHelper::SpecialInit(const Ref<SceneObject>& view) {
    _viewGO = view;
    if (!view)
        return;
    _videoGO = ChildOf(view, "Video");
    _downloadTipsGO = ChildOf(view, "DownloadTips");
    if (!_downloadTipsGO)
        return;
    const int tipVersion = ParseInt(TPHelper::I18NGetContent("DownloadTipsCheckVersion")).value_or(0);
    if ((installedGameVersion ? installedGameVersion() : 0) >= tipVersion)
        return;
    if (const Ref<SceneObject> text = ChildOf(_downloadTipsGO, "Text"))
        if (const Ref<Text> label = text->GetComponent<Text>())
            label->setText(TPHelper::I18NGetContent("DownloadTipsContent"));
    _downloadTipsGO->SetActive(true);
}

void GameLoadingHelper::SpecialDestroy() {
    // Its file would otherwise keep the temporary name for the rest of the run.
    SpecialEndSet();
    if (_viewGO) {
        DestroyImmediate(std::exchange(_downloadTipsGO, nullptr));
        DestroyImmediate(std::exchange(_videoGO, nullptr));
    }
    _downloadTipsGO = nullptr;
    _videoGO = nullptr;
    _viewGO = nullptr;
}

void GameLoadingHelper::SpecialVideoCheck() {
    const std::string folder = PathUtils::GetPDResRealFilePath(TPHelper::GetTPMapPath(VideoFolder));
    if (!FileUtils::IsDirExists(folder))
        return;
    std::error_code error;
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && IsLeftover(entry.path().filename().string()))
            leftovers.push_back(entry.path().string());
    for (const std::string& path : leftovers) {
        const std::string target = path.substr(0, path.size() - PlayingSuffix.size()) + ".mp4";
        if (FileUtils::IsFileExists(target))
            FileUtils::DeleteFile(path);
        else
            FileUtils::MoveFile(path, target);
    }
}

void GameLoadingHelper::SpecialBeginSet() {
    // A second start while the video plays would find its file under the temporary name, play another one, and so
    // leave the first under that name when the video ends.
    if (!_videoGO || _renderTex || !_playingFile.empty())
        return;
    const Ref<VideoPlayer> player = _videoGO->GetComponent<VideoPlayer>();
    const Ref<RawImage> image = _videoGO->GetComponentInChildren<RawImage>(true);
    if (!player || !image)
        return;

    const std::string path = VideoVariants::ResPath(TPHelper::GetTPMapPath(VideoPath));
    if (!GameVersionMgr::Instance()->IsLocalResExist(path))
        return;
    std::string file = PathUtils::GetAutoResRealFilePath(path);
    if (file.find(PathUtils::PDBasePath()) != std::string::npos) {
        const std::string playing = Replaced(file, ".mp4", PlayingSuffix);
        if (!FileUtils::MoveFile(file, playing))
            return;
        file = playing;
    }
    // From here on, whatever fails, the end of the video gives the file its name back.
    _playingFile = file;
    _videoPlayer = player;
    _videoImg = image;

    const Vector2 screen = ScreenResizeHelper::ScreenSize();
    const Vector2 shown = _videoImg->rectTransform()->rect().size();
    int width = Mathf::CeilToInt(screen.x), height = Mathf::CeilToInt(screen.y);
    // An image without an area keeps the screen's shape.
    if (shown.x > 0 && shown.y > 0) {
        if (ScreenResizeHelper::isFitWidth())
            width = Mathf::CeilToInt(shown.x * float(height) / shown.y);
        else
            height = Mathf::CeilToInt(shown.y * float(width) / shown.x);
    }
    // A sliver of an image would ask for more than a texture can hold: it keeps the screen's shape as well, so that
    // the update that plays the video goes on.
    if (width > Texture::MaxSize || height > Texture::MaxSize) {
        width = Mathf::CeilToInt(screen.x);
        height = Mathf::CeilToInt(screen.y);
    }
    _videoImg->rectTransform()->setSizeDelta({float(width), float(height)});

    _renderTex = RenderTexture::GetTemporary(std::max(width, 1), std::max(height, 1), 0);
    _videoPlayer->targetTexture = _renderTex;
    _videoImg->setTexture(_renderTex);
    _videoGO->SetActive(true);
    _videoPlayer->setUrl(file);
    _videoPlayer->prepareCompleted += PreparedHandler();
    _videoPlayer->errorReceived += FailedHandler();
    _videoPlayer->Prepare();
    UpdateAudioConfig();
}

void GameLoadingHelper::UpdateAudioConfig() {
    const Ref<VideoPlayer> player = _videoPlayer;
    if (!player)
        return;
    const bool isSoundOn = Preferences::GetInt("Setting_1003", 1) != 0;
    const float volume = float(std::clamp(Preferences::GetInt("Setting_1001", 100), 0, 100)) / 100;
    for (int track = 0; track < player->controlledAudioTrackCount(); ++track) {
        player->SetDirectAudioMute(track, !isSoundOn);
        if (player->canSetDirectAudioVolume())
            player->SetDirectAudioVolume(track, volume);
    }
}

void GameLoadingHelper::SpecialEndSet() {
    const Ref<VideoPlayer> player = std::exchange(_videoPlayer, nullptr);
    const std::string file = std::exchange(_playingFile, {});
    // The player goes with its template, which a scene change can destroy while the video plays.
    if (!player && file.empty())
        return;
    if (player) {
        player->Stop();
        player->targetTexture = nullptr;
        player->setUrl("");
        player->prepareCompleted -= PreparedHandler();
        player->errorReceived -= FailedHandler();
    }
    if (const Ref<RenderTexture> texture = std::exchange(_renderTex, nullptr))
        RenderTexture::ReleaseTemporary(texture);
    if (const Ref<RawImage> image = std::exchange(_videoImg, nullptr)) {
        image->setTexture(nullptr);
        image->setEnabled(false);
    }
    if (_videoGO)
        _videoGO->SetActive(false);

    const std::string base = PathUtils::PDBasePath();
    if (file.find(base) == std::string::npos || file.find(PlayingSuffix) == std::string::npos)
        return;
    const std::string target = Replaced(file, PlayingSuffix, ".mp4");
    if (FileUtils::IsFileExists(target)) {
        FileUtils::DeleteFile(file);
        return;
    }
    if (FileUtils::MoveFile(file, target))
        return;
    // The next update brings the file back, since its recorded version matches nothing.
    GameVersionMgr::Instance()->MarkAppendUpdatedResEntry(
        New<GameResVerEntry>(target.substr(target.find(base) + base.size()), "1", 1, 1, 1));
    FileUtils::DeleteFile(file);
    ZLogger::Warning("[GameLoadingHelper] video restore error");
}

} // namespace Vesk
