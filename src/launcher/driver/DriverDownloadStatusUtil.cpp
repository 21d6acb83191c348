#include "launcher/driver/DriverDownloadStatusUtil.h"

#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "diagnostics/telemetry/LogRespondData.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverConfirmView.h"
#include "launcher/driver/DriverLoadView.h"
#include "platform/object/Console.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {
DriverDownloadStatusUtil::DownLoadTypeData DriverDownloadStatusUtil::useData;

namespace {

Routine RunAfter(float seconds, Action callback) {
    co_await WaitSeconds{seconds};
    callback();
}

} // namespace

void DriverDownloadStatusUtil::SetDownloadConfigData(const DownLoadTypeData& data) {
    useData = data;
    isInited = true;
    _retriesAtOnce = 0;
}

void DriverDownloadStatusUtil::OnDownLoadSuccess() {
    isInited = false;
    _retriesAtOnce = 0;
}

void DriverDownloadStatusUtil::OnDownLoadFailed(Action retry, const Ref<WebRequest>& request,
                                                const std::string& filePath) {
    // Refused before the server moves: a failure with nothing to start again would switch the server and then fail
    // on the missing callback, or show a retry dialog whose button does nothing.
    if (!retry)
        throw ArgumentError(Format("DriverDownloadStatusUtil.OnDownLoadFailed: no retry callback for the failed "
                                   "download of '{0}'",
                                   request ? request->url() : filePath));
    if (!isInited)
        ZLogger::Error("下载之前未初始化下载类型数据");
    if (request) {
        ZLogger::Error(useData.errorInfo, request->url(), request->error());
        ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED,
                          Format("url={0} error={1} 目标资源ip信息:{2}", request->url(), request->error(),
                                 LogRespondData::GetRespHeaderInfo(request)));
    } else if (!filePath.empty()) {
        ZLogger::Error(useData.errorInfo, filePath);
        ApmSystem::Send(LogRespondData::RES_DOWNLOAD_FAILED, Format("filePath={0}", filePath));
    }
    // A switch to a backup retries at once, but only as many times in a row as there are other servers: the switch
    // that follows the pings can go back and forth between two backups and never come to the first server, which
    // would retry for ever without a word to the player.
    if (SwitchCdnState() == DriverConfig::UL_SCS_TOBAKCDN &&
        ++_retriesAtOnce < static_cast<int>(DriverConfig::urlList->cdnList().size())) {
        retry();
        return;
    }
    _retriesAtOnce = 0;
    ShowConfirm(useData.errorContentKey, useData.errorCode, std::move(retry));
}

int DriverDownloadStatusUtil::SwitchCdnState() {
    if (!DriverConfig::urlList)
        return DriverConfig::UL_SCS_NOSWITCH;
    const int result = DriverConfig::urlList->SwitchCdnState();
    if (result != DriverConfig::UL_SCS_NOSWITCH)
        ApmSystem::ResetCDNIP();
    if (result == DriverConfig::UL_SCS_TOBAKCDN)
        ApmSystem::Send(LogRespondData::CDN_SWITCH_TO_BACKUP, DriverConfig::urlList->baseUrl);
    return result;
}

void DriverDownloadStatusUtil::ShowConfirm(const std::string& contentKey, int errorCode, Action retry) {
    ShowDialog(TPHelper::I18NGetContent("Prompt"), Format("{0}({1})", TPHelper::I18NGetContent(contentKey), errorCode),
               TPHelper::I18NGetContent("Retry"), std::move(retry), RetryConfirmSeconds);
}

void DriverDownloadStatusUtil::ShowDialog(std::string title, std::string msg, std::string okLabel, Action okCb,
                                          float okTime) {
    if (const Ref view = DriverConfirmView::Instance())
        return view->ShowConfirmView(std::move(title), std::move(msg), std::move(okLabel), std::move(okCb), okTime);
    // The launcher's first steps may fail before the view's template is in: shown without it, the dialog would be
    // gone for good, and one that waits for a button would leave the player on a loading screen with no word.
    if (_isViewComing)
        return _awaitingView.push_back({std::move(title), std::move(msg), std::move(okLabel), okTime, std::move(okCb)});
    // Without a view nobody could press the button, so the countdown alone decides.
    ZLogger::Warning("[DriverConfirm] {0}: {1}", title, msg);
    if (okTime > 0 && std::isfinite(okTime)) {
        if (okCb)
            BaseCoroutineHelper::Instance()->StartCoroutine(RunAfter(okTime, std::move(okCb)));
        return;
    }
    // A dialog that waits for its button is one that the launcher cannot go on from (a file that cannot be written, an
    // address that cannot be fetched): its message stays on the loading view, and the player can read why it stopped
    // rather than wait on it for ever. Without that view either nothing can say it, and the answer is given at once,
    // as the game's own dialogs do without theirs.
    const Ref load = DriverLoadView::Instance();
    if (load->hasText()) {
        load->ShowNotice(std::move(msg));
        return;
    }
    if (okCb)
        Guarded(okCb);
}

void DriverDownloadStatusUtil::AwaitView() {
    _isViewComing = true;
}

void DriverDownloadStatusUtil::EndAwaitView() {
    _isViewComing = false;
    // This ends a load, perhaps as its task is destroyed, where no error may leave.
    for (DriverConfirmView::DriverConfirmData& dialog : std::exchange(_awaitingView, {}))
        Guarded([&] {
            ShowDialog(std::move(dialog.title), std::move(dialog.msg), std::move(dialog.okLabel),
                       std::move(dialog.okCb), dialog.okTime);
        });
}

} // namespace Vesk
