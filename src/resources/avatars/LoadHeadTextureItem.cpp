#include "resources/avatars/LoadHeadTextureItem.h"

#include "core/logging/ZLogger.h"
#include "platform/object/TakeFirst.h"
#include "platform/object/Text.h"
#include "resources/avatars/LoadHeadMgr.h"

namespace Vesk {

Ref<LoadHeadTextureItem> LoadHeadTextureItem::Create(std::string fileName, Callback successCallback) {
    // Else the fetch would fail on a missing helper, in words that do not say what is missing.
    LoadHeadMgr::RequireResFile();
    auto item = New<LoadHeadTextureItem>(std::move(fileName));
    item->DoListenerOrCallback(std::move(successCallback));
    return item;
}

void LoadHeadTextureItem::DoListenerOrCallback(Callback callback) {
    ++refCount;
    _callBackList.push_back(std::move(callback));
    // A picture that could not be had, while its server was down say, is asked for again: kept as it is, it would stay
    // missing for as long as anyone shows it.
    if (_loaded && !_go)
        _loaded = false;
    if (_loaded)
        LoadCallBack();
    else if (!_url)
        StartLoad();
}

void LoadHeadTextureItem::StartLoad() {
    const std::string cacheName = LoadHeadMgr::GetLocalPath(_key);
    if (const auto stored = cacheName.empty() ? std::nullopt : LoadHeadMgr::fileHelper->GetFileContent(cacheName)) {
        LoadImgData(*stored);
        if (_go) {
            _loaded = true;
            return LoadCallBack();
        }
        // A copy that does not decode, from a write that was cut short, would stand for the picture for good: every
        // use keeps it in the cache. It goes, and the picture is fetched again.
        LoadHeadMgr::fileHelper->DelFileContent(cacheName);
    }
    _url = cacheName.empty() ? std::string(LoadHeadMgr::UPLOAD_IMAGE_EXFILENAME_JPG)
                             : Replace(_key, LoadHeadMgr::UPLOAD_IMAGE_URL_HEAD(), "");
    LoadHeadMgr::netHelper->GetFileContent(*_url, {this, &LoadHeadTextureItem::NetOnLoaded});
}

void LoadHeadTextureItem::NetOnLoaded(const std::optional<Bytes>& imgData) {
    _url.reset();
    if (imgData && !imgData->empty()) {
        const Ref<Texture2D> before = _go;
        LoadImgData(*imgData);
        const bool decoded = _go && _go != before;
        // An answer that does not decode is no picture: a copy on disk would be thrown away unread at its next use,
        // and in the meantime have pushed out a picture that the cache had room for.
        if (const std::string cacheName = LoadHeadMgr::GetLocalPath(_key); decoded && !cacheName.empty())
            LoadHeadMgr::fileHelper->AddFileContent(cacheName, *imgData);
    } else {
        ZLogger::Error("Net Load {0} content is null", _key);
        DestroyImmediate(std::exchange(_go, nullptr));
    }
    _loaded = true;
    LoadCallBack();
}

void LoadHeadTextureItem::LoadImgData(ByteView imgData) {
    const auto texture = New<Texture2D>(2, 2);
    if (texture->LoadImage(imgData)) {
        _go = texture;
    } else {
        DestroyImmediate(texture);
        ZLogger::Error("{0} tex LoadImage failed", _key);
    }
}

void LoadHeadTextureItem::LoadCallBack() {
    const Ref self(this);
    while (_loaded && !_callBackList.empty())
        if (const Callback callback = TakeFirst(_callBackList))
            Guarded([&] { callback(self); });
}

void LoadHeadTextureItem::RemoveCallback(const Callback& callback) {
    const bool wasWaiting = RemoveFirst(_callBackList, callback);
    ZLogger::Assert(_loaded || wasWaiting);
    if (_callBackList.empty() && _url)
        LoadHeadMgr::netHelper->CancelGetFileContent(*std::exchange(_url, {}),
                                                     {this, &LoadHeadTextureItem::NetOnLoaded});
}

void LoadHeadTextureItem::Dispose() {
    _loaded = false;
    DestroyImmediate(std::exchange(_go, nullptr));
}

} // namespace Vesk
