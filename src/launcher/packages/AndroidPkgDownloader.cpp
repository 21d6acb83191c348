/*
 * Runs a package download through calls to the Android SdkManager, with arguments packed as a JSON
 * array of texts. BeginDownload registers the listener, draws a new id and resets one static
 * record, which all instances share. Reports then enter through SetPkgDownloadInfo, which accepts
 * only the id in the record, and GetStatus and GetProgress read what was stored. GetStatus is more
 * than a getter: it compares the state with the current network and may pause or resume the
 * transfer.
 */
#include "launcher/packages/AndroidPkgDownloader.h"

#include "core/android/BaseNativeProxy.h"
#include "core/device/DeviceInfo.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"

#include <algorithm>
#include <limits>

namespace Vesk {

// Empty until the first InitDownloadInfo. Callers get a reference to the one record, so a change
// made through it is seen by every instance.
std::optional<AndroidPkgDownloader::PkgDownloadInfo>& AndroidPkgDownloader::pkgDownloadInfo() {
    static std::optional<PkgDownloadInfo> info;
    return info;
}

// Numbers and flags go in as texts too: the id 3, a resume and a false become ["3","1","false"].
std::string AndroidPkgDownloader::ListToJson(const std::vector<std::string>& texts) {
    // Each element is escaped, so that a quotation mark from the server cannot change the call's arguments.
    Json::Array array;
    for (const std::string& text : texts)
        array.emplace_back(text);
    return Json(std::move(array)).ToString();
}

bool AndroidPkgDownloader::SetDownloadListener() {
    if (_hasSetListener)
        return true;
    try {
        if (BaseNativeProxy::CommonCallNative("SdkManager.setDownloadBBPkgListener", "") == "false")
            return false;
        // Set only after a call that neither threw nor answered "false", so a failed registration
        // is tried again by the next BeginDownload.
        _hasSetListener = true;
        return true;
    } catch (const std::exception& error) {
        ZLogger::Warning("[PkgDownloader] call SdkManager.setDownloadBBPkgListener fail:({0})", error.what());
        return false;
    }
}

std::string AndroidPkgDownloader::CreateNewDownloadId() {
    // The counter is static, so two instances never get the same id in one run of the program, and
    // a late report for an older download can be told apart.
    _downloadId = std::to_string(++_id);
    return _downloadId;
}

bool AndroidPkgDownloader::InitDownloadInfo(bool allowInternet) {
    // Replaces the whole record, so no size, state or failure text of the previous download
    // survives. The -1 stands until the first report is accepted.
    pkgDownloadInfo() = PkgDownloadInfo{_downloadId, -1, 0, 0, {}, allowInternet};
    return true;
}

bool AndroidPkgDownloader::BeginDownload(const std::string& url, const std::string& savefileName,
                                         const std::string& saveSubDir, bool allowInternet, int64_t,
                                         const std::string&) {
    if (!SetDownloadListener())
        return false;
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    // The arguments are known by position alone. The sub-folder comes before the file name, the
    // reverse of this method's parameters, and these nine texts are followed by eight translated
    // ones, 17 in all.
    std::vector<std::string> arguments = {CreateNewDownloadId(),
                                          saveSubDir,
                                          savefileName,
                                          url,
                                          "false",
                                          flag(AndroidPkgDownloadHelper::GetIsNeedNotifaction()),
                                          flag(AndroidPkgDownloadHelper::GetIsNeedNotiWhenFrontground()),
                                          AndroidPkgDownloadHelper::GetDownloadNotiLargeIconPath(),
                                          AndroidPkgDownloadHelper::GetDownloadFailNotiDesc()};
    for (const char* key :
         {"Downloading", "Finish", "FinishInfo", "Fail", "Pause", "PauseNormal", "NoWifi", "NoNetwork"})
        arguments.push_back(TPHelper::I18NGetContent(key));
    const std::string text = ListToJson(arguments);
    // Must come after CreateNewDownloadId, whose id it copies, and before the native call: a
    // report that arrives during the call would otherwise meet the old record and be refused for
    // its id.
    InitDownloadInfo(allowInternet);
    try {
        // Any answer but "false" counts as started.
        return BaseNativeProxy::CommonCallNative("SdkManager.startDownloadBBPkg", text) != "false";
    } catch (const std::exception& error) {
        ZLogger::Warning("[PkgDownloader] call SdkManager.startDownloadBBPkg Parms({0}) failed：{1}", text,
                         error.what());
        return false;
    }
}

// Meant to be polled. The calls to ToggleDownload below leave the stored state alone, so the same
// request is sent again on each poll until a new report changes the state.
PkgDownloaderStatus AndroidPkgDownloader::GetStatus() {
    std::optional<PkgDownloadInfo>& info = pkgDownloadInfo();
    if (!info) {
        ZLogger::Warning("[PkgDownloader] pkgDownloadInfo is null");
        return PkgDownloaderStatus::NOT_BEGIN;
    }
    const std::string network = DeviceInfo::GetNetWorkType();
    switch (info->status) {
    case -1:
        return PkgDownloaderStatus::NOT_BEGIN;
    case 0:
        ZLogger::Warning("[PkgDownloader] download pkg fail ({0})", info->failMsg);
        return PkgDownloaderStatus::FAIL;
    case 1:
        // With no network the stall is only shown as a pause; the Android side is not asked to
        // stop.
        if (network == "NONE")
            return PkgDownloaderStatus::PAUSE_NO_INTERNET;
        if (info->allowInternet || network == "WIFI")
            return PkgDownloaderStatus::DOWNLOADING;
        // On mobile data without permission the transfer is paused. Once the report says 2, the
        // matching check in that case keeps giving PAUSE_NO_WIFI.
        ToggleDownload(false);
        return PkgDownloaderStatus::PAUSE_NO_WIFI;
    case 2:
        if (network == "NONE")
            return PkgDownloaderStatus::PAUSE_NO_INTERNET;
        if (!info->allowInternet && network != "WIFI")
            return PkgDownloaderStatus::PAUSE_NO_WIFI;
        // A paused transfer is resumed as soon as the network and the permission allow it, so
        // PAUSE is never given from here.
        ToggleDownload(true);
        return PkgDownloaderStatus::DOWNLOADING;
    case 3:
        return PkgDownloaderStatus::SUCCESS;
    case 4:
        return PkgDownloaderStatus::CANCEL;
    default:
        ZLogger::Error("[PkgDownloader] download pkg has not get right download state:{0}", info->status);
        // Stored so that GetFailMsg can explain the FAIL: a state of 7 has no text of its own that
        // names the unknown state.
        info->failMsg = Format("download pkg has not get right download state:{0}", info->status);
        return PkgDownloaderStatus::FAIL;
    }
}

float AndroidPkgDownloader::GetProgress() {
    const std::optional<PkgDownloadInfo>& info = pkgDownloadInfo();
    if (!info || info->totalSize <= 0)
        return 0;
    // The division is done in double because whole numbers would give 0 until the end: 150 of 200
    // gives 0.75. The clamp holds a size beyond the total at 1.
    return std::clamp(static_cast<float>(static_cast<double>(info->curSize) / info->totalSize), 0.0f, 1.0f);
}

void AndroidPkgDownloader::ToggleDownload(bool isContinue) {
    if (!pkgDownloadInfo())
        return;
    // Here "1" resumes and "2" pauses; these are commands, not the states of the record.
    const std::string text = ListToJson({_downloadId, isContinue ? "1" : "2", "false"});
    try {
        BaseNativeProxy::CommonCallNative("SdkManager.toggleDownloadBBPkg", text);
    } catch (const std::exception& error) {
        ZLogger::Warning("[PkgDownloader] call SdkManager.toggleDownloadBBPkg parm({0}) fail:{1}", text, error.what());
    }
}

void AndroidPkgDownloader::SetAllowInternet() {
    // Only the record changes. A transfer paused for want of Wi-Fi is resumed by the next
    // GetStatus, which reads the flag.
    if (std::optional<PkgDownloadInfo>& info = pkgDownloadInfo())
        info->allowInternet = true;
}

std::string AndroidPkgDownloader::GetFailMsg() {
    const std::optional<PkgDownloadInfo>& info = pkgDownloadInfo();
    return info ? info->failMsg : "下载信息pkgDownloadInfo为空";
}

void AndroidPkgDownloader::CancelNotiction() {
    const std::string text = ListToJson({_downloadId});
    try {
        BaseNativeProxy::CommonCallNative("SdkManager.cancelDownloadNotion", text);
    } catch (const std::exception& error) {
        ZLogger::Warning("[PkgDownloader] call SdkManager.cancelDownloadNotion parm({0}) fail:{1}", text, error.what());
    }
}

void AndroidPkgDownloader::DownloadSpeedLimit(int limitBytes) {
    if (!pkgDownloadInfo())
        return;
    const std::string text = ListToJson({_downloadId, std::to_string(limitBytes)});
    try {
        BaseNativeProxy::CommonCallNative("SdkManager.setDownloadBandWidthLimit", text);
    } catch (const std::exception& error) {
        ZLogger::Warning("[PkgDownloader] call SdkManager.setDownloadBandWidthLimit parm({0}) fail:{1}", text,
                         error.what());
    }
}

bool AndroidPkgDownloader::SetPkgDownloadInfo(const std::string& json) {
    const Json report = Json::TryParse(json);
    const auto text = [&](std::string_view name) {
        // A value that is not a string reads as empty, so an id sent as a JSON number is refused
        // below.
        const Json& value = report[name];
        return value.IsString() ? value.AsString() : std::string();
    };
    const auto number = [&](std::string_view name) {
        // A missing or non-integer value reads as 0, which for the status means failed.
        const Json& value = report[name];
        return value.IsInteger() ? value.AsInteger() : int64_t(0);
    };
    const std::string id = text("id");
    if (id.empty()) {
        ZLogger::Warning("[PkgDownloader] sdkManager set pkgDownloadInfo fail because id is empty");
        return false;
    }
    std::optional<PkgDownloadInfo>& info = pkgDownloadInfo();
    if (!info) {
        ZLogger::Warning("[PkgDownloader] sdkManager set pkgDownloadInfo fail because pkgDownloadInfo is null");
        return false;
    }
    if (id != info->id) {
        ZLogger::Warning("[PkgDownloader] sdkManager set pkgDownloadInfo fail, because info's id({0}) is not same as "
                         "pkgDownloadInfo's id({1})",
                         id, info->id);
        return false;
    }
    // A state beyond an int is none that the Android side knows: cut to an int, one could read as finished.
    const int64_t status = number("status");
    if (status < std::numeric_limits<int>::min() || status > std::numeric_limits<int>::max())
        ZLogger::Warning("[PkgDownloader] sdkManager reported the unknown download state {0}", status);
    // 4294967299 cut to 32 bits would be 3, finished; clamped it becomes 2147483647, which
    // GetStatus turns into FAIL. The record's id and allowInternet are left as BeginDownload set
    // them.
    info->status =
        static_cast<int>(std::clamp<int64_t>(status, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    info->curSize = number("curSize");
    info->totalSize = number("totalSize");
    info->failMsg = text("failMsg");
    return true;
}

} // namespace Vesk
