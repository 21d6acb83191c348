/*
 * Starts one load per handle, chosen by its kind, and wakes the script when it ends. The loader or
 * downloader reports to a method that fills the field of that kind, and `Finish` then calls back.
 * `_onGetFinished` doubles as the sign that an answer is still owed: finishing and disposing both
 * empty it, and the guard in `Run` reads it.
 */
#include "resources/handles/LoadUWRDataItem.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "resources/simple/SimpleDownloader.h"
#include "resources/simple/SimpleLoader.h"

namespace Vesk {

Ref<LoadUWRDataItem> LoadUWRDataItem::Create(std::string path, int ludType, Action onGetFinished, bool isFindInPDPath,
                                             bool appendRandomVer) {
    if (!onGetFinished)
        throw ArgumentError("LoadUWRDataItem needs a callback");
    if (ludType < LUD_TEXT || ludType > LUD_ONLINE_TEXTURE)
        throw ArgumentError(Format("LoadUWRDataItem has no kind {0}: 1 to 3 read a file, 4 to 6 download", ludType));
    auto handle = Ref<LoadUWRDataItem>::Adopt(new LoadUWRDataItem(ludType, std::move(onGetFinished)));
    // Kind 3 is below `LUD_IS_ONLINE` (4) and is read from the device; kind 6 is downloaded, with
    // the last argument true.
    handle->_coroutine = CoroutineHelper::Instance()->StartCoroutine(handle->Run(
        path,
        ludType < LUD_IS_ONLINE
            ? SimpleLoader::LoadUWRData(path, ludType, {handle, &LoadUWRDataItem::OnLoadFinished}, {}, isFindInPDPath)
            : SimpleDownloader::DownloadFile(path, appendRandomVer, {handle, &LoadUWRDataItem::OnDownloadFinished}, {},
                                             nullptr, ludType == LUD_ONLINE_TEXTURE)));
    return handle;
}

Routine LoadUWRDataItem::Run(std::string path, Routine load) {
    // A script may stop every task. The callback still comes, with nothing, early in the next frame, unless the
    // handle was disposed of, which forgets it.
    const ScopeExit answerIfStopped([&] {
        // The guard also runs after a normal end, when `Finish` has already emptied the callback.
        if (!_onGetFinished)
            return;
        ZLogger::Error("[LoadUWRDataItem] {0} was stopped before it finished", path);
        PostToMainThread([self = Ref(this)] {
            // Checked again, since `Dispose` may come between the post and the next frame.
            if (self->_onGetFinished)
                self->Finish();
        });
    });
    co_await load;
}

void LoadUWRDataItem::OnLoadFinished(Any obj) {
    if (_ludType == LUD_TEXT)
        _text = obj.TryGet<std::string>();
    else if (_ludType == LUD_BYTES)
        _bytes = obj.TryGet<Bytes>();
    else if (_ludType == LUD_TEXTURE)
        _tex2d = As<Texture2D>(obj.object());
    // Reached even if no field was filled, so a failed load is answered too.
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
    // Emptied before the call, so a callback that disposes of this handle cannot make it run
    // twice.
    if (const Action onGetFinished = std::exchange(_onGetFinished, {}))
        onGetFinished();
}

void LoadUWRDataItem::Dispose() {
    const Ref self(this);
    // Must come before `Stop`, or the guard in `Run` would take this for a stop by a script and
    // still answer.
    _onGetFinished = nullptr;
    if (const Ref<Task> task = std::exchange(_coroutine, nullptr))
        task->Stop();
    if (_ludType == LUD_TEXTURE)
        DestroyImmediate(_tex2d);
    _text.reset();
    _bytes.reset();
    _tex2d = nullptr;
}

} // namespace Vesk
