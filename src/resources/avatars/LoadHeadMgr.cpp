/*
 * Looks an avatar up by its address among the items in memory and makes one if there is none; the
 * item then tries the disk cache and the network through the two helpers made here. InitResFile
 * comes first, since Update and the requests use those helpers. A request raises an item's count,
 * its release lowers it and then trims the memory cache.
 */
#include "resources/avatars/LoadHeadMgr.h"

#include "core/android/NativeProxy.h"
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/device/Settings.h"
#include "platform/object/Text.h"

#include <filesystem>

namespace Vesk {

namespace {

constexpr int ParallelFetches = 3;

} // namespace

std::string LoadHeadMgr::UPLOAD_IMAGE_URL_HEAD() {
    const std::string prefix = Settings::GetString("avatars.urlPrefix", "https://avatars.invalid/");
    return prefix.ends_with('/') ? prefix : prefix + '/';
}

void LoadHeadMgr::InitResFile() {
    fileHelper = New<ResFileHelper>(GetHeadCacheDir(), MAX_SAVE_FILE_COUNT, "info", "info.dat");
    netHelper = New<ResNetFileHelper>(UPLOAD_IMAGE_URL_HEAD(), ParallelFetches);
}

void LoadHeadMgr::Update() {
    netHelper->Update();
    fileHelper->Update();
}

std::string LoadHeadMgr::GetHeadCacheDir() {
    const std::string reply = NativeProxy::CommonCallNative(std::string(NATIVE_GET_SAVE_IMG_DIR_FUNCTION_NAME), "");
    // Only the folder two levels above the reply has to exist: for "/data/app/img/heads" that is
    // "/data/app".
    const bool isUsable = FileUtils::IsDirExists(std::filesystem::path(reply).parent_path().parent_path());
    return LOCAL_IMAGE_DIR = isUsable ? reply : PathUtils::root() + "/avatars";
}

std::string LoadHeadMgr::GetLocalPath(const std::string& fileName) {
    const auto has = [&](std::string_view text) { return fileName.find(text) != std::string::npos; };
    const std::string prefix = UPLOAD_IMAGE_URL_HEAD();
    if (!has(prefix) || fileName.size() < prefix.size() + UPLOAD_IMAGE_URL_UNI_LEN)
        return "";
    // Behind the prefix, "ab/cde0123456789abcdefgh.jpg" gives
    // "abcde0123456789abcdefgh_origin.jpg". With the small tag after those 24 characters,
    // "_origin" is left out, so the two sizes get separate files.
    return Replace(fileName.substr(fileName.find(prefix) + prefix.size(), UPLOAD_IMAGE_URL_UNI_LEN), "/", "")
        .append(has(UPLOAD_IMAGE_SMALL_TAG) ? "" : IMAGE_ORIGIN_END)
        .append(has(UPLOAD_IMAGE_EXFILENAME_JPG) ? UPLOAD_IMAGE_EXFILENAME_JPG : UPLOAD_IMAGE_EXFILENAME_PNG);
}

void LoadHeadMgr::InitMaskMat() {
    if (_maskMat)
        return;
    // Set before the load starts, because the callback of the load writes to this material.
    _maskMat = New<Material>(ShaderUtils::Find("Q5/UI/UIImageETC"));
    ZLogger::Assert(!_texItem);
    _texItem = LoadTextureItem::Create(TPHelper::GetTPMapPath("Arbor/UI/Texture/mask01"), &MaskTexLoadSuccessed);
}

void LoadHeadMgr::MaskTexLoadSuccessed(Ref<EngineObject> tex) {
    ZLogger::Assert(_maskMat != nullptr);
    if (_maskMat)
        _maskMat->SetTexture("_ETCTex", As<Texture>(tex));
}

void LoadHeadMgr::RequireResFile() {
    if (!fileHelper || !netHelper)
        throw Error("An avatar was requested before LoadHeadMgr.InitResFile");
}

void LoadHeadMgr::ReleaseMaskMat() {
    // The load goes before the material that its callback writes to. Both fields end up null, so
    // InitMaskMat can run again.
    if (const Ref<LoadTextureItem> handle = std::exchange(_texItem, nullptr))
        handle->Dispose();
    DestroyImmediate(std::exchange(_maskMat, nullptr));
}

Ref<LoadHeadTextureItem> LoadHeadMgr::GetHeadTexture(const std::string& fileName,
                                                     LoadHeadTextureItem::Callback successCallback) {
    RequireResFile();

    Ref<LoadHeadTextureItem> item = _cache[fileName];
    if (!item) {
        item = _cache[fileName] = New<LoadHeadTextureItem>(fileName);
    } else {
        ZLogger::Info("exist:{0} {1}", fileName, item->refCount);
        // A picture served from memory is not read from disk, so the disk cache hears of its use
        // here.
        if (const std::string cacheName = GetLocalPath(fileName); !cacheName.empty())
            fileHelper->UpdateFileInfo(cacheName);
    }
    item->DoListenerOrCallback(std::move(successCallback));
    return item;
}

void LoadHeadMgr::ReleaseHeadTexture(Ref<LoadHeadTextureItem> item,
                                     const LoadHeadTextureItem::Callback& successCallback) {
    ZLogger::Assert(item != nullptr);
    if (!item)
        return;
    // The count and the waiting callback go before the trim, so this very item can be the one that
    // is dropped.
    --item->refCount;
    ZLogger::Assert(item->refCount >= 0);
    item->RemoveCallback(successCallback);
    ReleaseCache(false);
}

void LoadHeadMgr::ReleaseCache(bool force) {
    // With 18 items, all in use, nothing can go; as three of them lose their last user, each
    // release drops one, down to 15.
    if (!force && std::ssize(_cache) <= MAX_CACHE_TEXTURE_NUM)
        return;
    const auto unused = std::ranges::find_if(_cache, [](const auto& entry) { return entry.second->refCount <= 0; });
    if (unused == _cache.end())
        return;
    unused->second->Dispose();
    _cache.erase(unused);
}

} // namespace Vesk
