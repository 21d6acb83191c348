#include "launcher/update/DLCUpdaterVIP.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "core/versions/ReleaseInTheWay.h"
#include "launcher/driver/ReportTo.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/GameVersionMgrHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

namespace {

/// What a run's callbacks compare with the run's current token.
class RunLock final : public Object {};

void Report(int code, const std::string& message) {
    ReportTo(DLCUpdaterVIP::simLogRespond, code, message);
}

/// Calls a script's callback; one that fails is logged, and the run goes on instead of stopping half-way.
template <class Callback, class... Args>
void Tell(const Callback& callback, const Args&... args) {
    if (const auto error = GuardedCall(callback, args...))
        ZLogger::Error("DLCUpdaterVIP callback error({0})", *error);
}

} // namespace

void DLCItem::StartDLC(int dlc, OnSize onSize, OnDownloaded onDownloaded, OnProgress onDownloadProgress) {
    // A run started again drops the download of the one before: its result goes to that run's token, and the new run
    // would wait on it for ever.
    if (const Ref<SWDownloadFile> loader = std::exchange(_loader, nullptr))
        loader->Cancel();
    _dlc = dlc;
    _lock = New<RunLock>();
    _onSize = std::move(onSize);
    _onDownloaded = std::move(onDownloaded);
    _onDownloadProgress = std::move(onDownloadProgress);
    _loading = true;
    _size = -1;
    _stop = false;
    BaseCoroutineHelper::Instance()->StartCoroutine(DLC(_lock));
}

void DLCItem::ReSet(OnSize onSize, OnDownloaded onDownloaded, OnProgress onDownloadProgress) {
    if (_size == -1) {
        _onSize = std::move(onSize);
    } else {
        const Ref<Object> lock = _lock;
        Tell(onSize, _size);
        // A size callback that replaced or killed the run leaves the class callbacks to whichever run is current.
        if (_lock != lock)
            return;
    }
    _onDownloaded = std::move(onDownloaded);
    _onDownloadProgress = std::move(onDownloadProgress);
    ReportProgress(_count);
}

void DLCItem::SetSpeedLimit(float speed) {
    _speed = speed;
    if (_loader)
        _loader->SetSpeedLimit(speed);
}

void DLCItem::SetWaitFrame(int frames) {
    _waitFrame = frames;
    waitForFrame = std::min(waitForFrame, frames);
}

void DLCItem::Stop() {
    _stop = true;
    if (_loader)
        _loader->SetPauseState(true);
}

void DLCItem::Continue() {
    _stop = false;
    if (_loader)
        _loader->SetPauseState(false);
}

void DLCItem::Kill() {
    _lock = nullptr;
    _loading = false;
    if (const Ref<SWDownloadFile> loader = std::exchange(_loader, nullptr))
        loader->Cancel();
    _onSize = nullptr;
    _onDownloaded = nullptr;
    _onDownloadProgress = nullptr;
}

std::string DLCItem::GenProgress(int64_t count, int64_t size, float& progress) {
    // A run with nothing to fetch is not done by any fraction of it.
    progress = size > 0 ? static_cast<float>(count) / static_cast<float>(size) : 0;
    constexpr int64_t kilo = 1024;
    constexpr int64_t mega = 1024 * 1024;
    if (size > mega)
        return Format("{0:F}/{1:F}M", static_cast<float>(count) / mega, static_cast<float>(size) / mega);
    if (size > kilo)
        return Format("{0:F}/{1:F}K", static_cast<float>(count) / kilo, static_cast<float>(size) / kilo);
    return Format("{0}/{1}B", count, size);
}

void DLCItem::ReportProgress(int64_t count) {
    if (!_onDownloadProgress)
        return;
    float progress = 0;
    const std::string text = GenProgress(count, _size, progress);
    // A copy, since the callback may replace the run's callbacks.
    const OnProgress onProgress = _onDownloadProgress;
    Tell(onProgress, text, progress);
}

Routine DLCItem::DLC(Ref<Object> myLock) {
    const Ref<DLCItem> self(this);
    if (_lock != myLock)
        co_return;
    // The run ends only when its token changes. A task stopped from outside (every task of the host at once) leaves it
    // current: it would stay loading for good, and a later request for its level would only take over its callbacks.
    // It ends as abandoned instead.
    const ScopeExit abandon([this, myLock] {
        if (_lock == myLock)
            Finish(SWDownloadFile::SWDF_ERROR_EXCEPTION);
    });
    GameVersionMgrHelper::CollectDLCNeedToUpdateGameReses(_dlc, _list, _size);
    _count = 0;
    _index = -1;
    Tell(std::exchange(_onSize, nullptr), _size);
    // The callbacks belong to the current run: one that a size callback started hears nothing of this one.
    if (_lock != myLock)
        co_return;
    ReportProgress(0);
    while (_lock == myLock) {
        if (waitForFrame > 0)
            --waitForFrame;
        if (!_stop) {
            if (!_loader) {
                if (waitForFrame <= 0)
                    DLCDown(myLock);
            } else {
                const Ref<SWDownloadFile> loader = _loader;
                const int64_t bytes = loader->Update();
                if (_lock == myLock && _loader == loader)
                    ReportProgress(bytes + _count);
            }
        }
        if (_lock != myLock)
            break;
        co_await NextFrame();
    }
}

void DLCItem::DLCDown(const Ref<Object>& myLock) {
    ++_index;
    if (_index < std::ssize(_list)) {
        waitForFrame = _waitFrame;
        const std::string& path = _list[_index]->filePath;
        GameUpdater::GetResDownloadInfo(path, _url, _md5);
        const std::string local = PathUtils::GetPDResRealFilePath(path);
        // What an older release left where the file goes failed its write, and with it the level, on every run.
        ClearOlderReleaseInTheWay(path, "[DLCUpdaterVIP]");
        FileUtils::ClearFolderInTheWay(local);
        FileUtils::ClearFolderInTheWay(local + std::string(SWDownloadFile::TMP_DOWNLOAD_SUFFIX));
        GameUpdater::DropPartOfAnotherRelease(path);
        _loader = New<SWDownloadFile>(_url, _md5, local, DLCUpdaterVIP::supportBreakPointResume, 0);
        _loader->SetSpeedLimit(_speed);
        _loader->Start(
            [self = Ref(this), myLock](int result, std::string info) { self->OnFileSaved(myLock, result, info); });
        return;
    }
    // A lower level asked again after a higher one is done leaves the higher one reached: its files are still there,
    // and lowering the level would keep its missing files from every later update.
    if (_dlc > DLCUpdaterVIP::GetCurrentDLC())
        GameVersionMgr::Instance()->MarkConfig("dlcVersion", std::to_string(_dlc));
    ReportProgress(_size);
    // A progress callback that started another level has killed this run; finishing it now would take the new run's
    // result callback, kill the new run and tell it 0.
    if (_lock == myLock)
        Finish(0);
}

void DLCItem::OnFileSaved(const Ref<Object>& myLock, int result, const std::string& info) {
    if (_lock != myLock)
        return;
    const Ref<GameResVerEntry>& entry = _list[_index];
    const std::string& path = entry->filePath;
    switch (result) {
    case SWDownloadFile::SWDF_SUCCESS: {
        GameVersionMgr::Instance()->MarkAppendUpdated(path);
        const int64_t received = _loader ? _loader->GetDownloadSize() : entry->byteSize;
        if (received != entry->byteSize)
            _size += received - entry->byteSize;
        _count += received;
        if (!_stop)
            ReportProgress(_count);
        _loader = nullptr;
        break;
    }
    case SWDownloadFile::SWDF_ERROR_SAVEFAILED:
        ZLogger::Error("DLCUpdaterVIP [{0}] CreateBinFile Failed", path);
        Report(LogRespondData::RES_WRITE_FAILED, Format("url={0} localFilePath={1} 目标资源ip信息:{2}", _url,
                                                        PathUtils::GetPDResRealFilePath(path), info));
        Finish(result);
        break;
    case SWDownloadFile::SWDF_ERROR_MD5FAILED:
        ZLogger::Error("DLCUpdaterVIP [{0}] Download File MD5 Not Pass", path);
        Report(LogRespondData::RES_MD5CHECK_FAILED,
               Format("url={0} serverVersion={1} 目标资源ip信息:{2}", _url, _md5, info));
        Finish(result);
        break;
    case SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED:
        ZLogger::Error("DLCUpdaterVIP [{0}] Download Failed", path);
        Report(LogRespondData::RES_DOWNLOAD_FAILED, Format("url={0} 目标资源ip信息:{1}", _url, info));
        if (DLCUpdaterVIP::switchCdn)
            DLCUpdaterVIP::switchCdn();
        Finish(result);
        break;
    default:
        break;
    }
}

void DLCItem::Finish(int result) {
    const Ref<DLCItem> self(this);
    const OnDownloaded onDownloaded = std::exchange(_onDownloaded, nullptr);
    DLCUpdaterVIP::KillDLC();
    Kill();
    Tell(onDownloaded, result);
}

int DLCUpdaterVIP::GetCurrentDLC() {
    return GameVersionMgrHelper::GetCurrentDLC();
}

int DLCUpdaterVIP::GetMaxDLC() {
    return GameVersionMgrHelper::GetMaxDLC();
}

int DLCUpdaterVIP::downDLC() {
    const int last = GetMaxDLC();
    return _downDLC != 0 && _downDLC <= last ? _downDLC : last;
}

void DLCUpdaterVIP::setWaitFrame(int frames) {
    _waitFrame = frames;
    if (_item)
        _item->SetWaitFrame(frames);
}

void DLCUpdaterVIP::setSpeedLimit(float speed) {
    _speedLimit = speed;
    if (_item)
        _item->SetSpeedLimit(speed);
}

float DLCUpdaterVIP::minLastTime() {
    return GameVersionMgr::Instance()->minLastTime;
}

void DLCUpdaterVIP::setMinLastTime(float seconds) {
    GameVersionMgr::Instance()->minLastTime = seconds;
}

void DLCUpdaterVIP::DownloadDLC(int dlc, DLCItem::OnSize onSize, DLCItem::OnDownloaded onDownloaded,
                                DLCItem::OnProgress onDownloadProgress) {
    // A run of a level that does not exist would end at once as a success, and record that level as the one reached.
    if (const int last = GetMaxDLC(); dlc < 1 || dlc > last)
        throw ArgumentError(Format("DLCUpdaterVIP.DownloadDLC: {0} is no level of the optional content, whose levels "
                                   "run from 1 to {1}",
                                   dlc, last));
    if (_item && _item->dlc() == dlc && _item->alive())
        return _item->ReSet(std::move(onSize), std::move(onDownloaded), std::move(onDownloadProgress));
    KillDLC();
    _item = New<DLCItem>();
    _item->SetSpeedLimit(_speedLimit);
    _item->SetWaitFrame(_waitFrame);
    _item->StartDLC(dlc, std::move(onSize), std::move(onDownloaded), std::move(onDownloadProgress));
}

void DLCUpdaterVIP::Stop() {
    if (_item)
        _item->Stop();
}

void DLCUpdaterVIP::Continue() {
    if (_item)
        _item->Continue();
}

void DLCUpdaterVIP::KillDLC() {
    if (const Ref<DLCItem> item = std::exchange(_item, nullptr))
        item->Kill();
}

} // namespace Vesk
