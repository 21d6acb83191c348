#include "resources/handles/LoadUWRDataItem.h"

#include "core/tasks/BaseCoroutineHelper.h"
#include "resources/simple/SimpleDownloader.h"
#include "resources/simple/SimpleLoader.h"

namespace Vesk {

Ref<LoadUWRDataItem> LoadUWRDataItem::Create(std::string path, int ludType, Action onGetFinished, bool isFindInPDPath,
                                             bool appendRandomVer) {
    if (!onGetFinished)
        throw ArgumentError("LoadUWRDataItem needs a callback");
    auto handle = Ref<LoadUWRDataItem>::Adopt(new LoadUWRDataItem(ludType, std::move(onGetFinished)));
    handle->_coroutine = CoroutineHelper::Instance()->StartCoroutine(
        ludType < LUD_IS_ONLINE
            ? SimpleLoader::LoadUWRData(path, ludType, {handle, &LoadUWRDataItem::OnLoadFinished}, {}, isFindInPDPath)
            : SimpleDownloader::DownloadFile(path, appendRandomVer, {handle, &LoadUWRDataItem::OnDownloadFinished}, {},
                                             nullptr, ludType == LUD_ONLINE_TEXTURE));
    return handle;
}

void LoadUWRDataItem::OnLoadFinished(Any obj) {
    if (_ludType == LUD_TEXT)
        _text = obj.TryGet<std::string>();
    else if (_ludType == LUD_BYTES)
        _bytes = obj.TryGet<Bytes>();
    else if (_ludType == LUD_TEXTURE)
        _tex2d = As<Texture2D>(obj.object());
    Finish();
}

void LoadUWRDataItem::OnDownloadFinished(bool ok, Ref<WebRequest> request) {
    if (ok && _ludType == LUD_ONLINE_TEXT)
        _text = request->text();
    else if (ok && _ludType == LUD_ONLINE_BYTES)
        _bytes = request->data();
    else if (ok && _ludType == LUD_ONLINE_TEXTURE)
        _tex2d = request->texture();
    Finish();
}

void LoadUWRDataItem::Finish() {
    _coroutine = nullptr;
    std::exchange(_onGetFinished, {})();
}

void LoadUWRDataItem::Dispose() {
    const Ref self(this);
    if (const Ref<Task> task = std::exchange(_coroutine, nullptr))
        task->Stop();
    if (_ludType == LUD_TEXTURE)
        DestroyImmediate(_tex2d);
    _text.reset();
    _bytes.reset();
    _tex2d = nullptr;
    _onGetFinished = nullptr;
}

} // namespace Vesk
