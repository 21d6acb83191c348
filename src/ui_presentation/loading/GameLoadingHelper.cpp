#include "ui_presentation/loading/GameLoadingHelper.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "platform/canvas/Text.h"
#include "platform/object/Text.h"

#include <filesystem>

namespace Vesk {
namespace {

Ref<SceneObject> ChildOf(const Ref<SceneObject>& parent, std::string_view path) {
    const Ref<Transform> found = parent->transform()->Find(path);
    return found ? found->sceneObject() : nullptr;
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
    if (installedGameVersion >= tipVersion)
        return;
    if (const Ref<SceneObject> text = ChildOf(_downloadTipsGO, "Text"))
        if (const Ref<Text> label = text->GetComponent<Text>())
            label->setText(TPHelper::I18NGetContent("DownloadTipsContent"));
    _downloadTipsGO->SetActive(true);
}

void GameLoadingHelper::SpecialDestroy() {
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

} // namespace Vesk
