/*
 * Collects figures in `FsData` and event pairs in `EsData`, and turns either into a signed URL
 * that goes out as a GET. The Set, Add and Get...Data methods only store; a Send method starts the
 * transfer, and both kinds of report pass through `CommitData`, which has `BuildUrl` fill the
 * template and sign it with the login values in `SiData`. `Init` picks the probes and endpoints
 * and must come before the login data and figures are set, because it replaces all three data
 * objects.
 */
#include "diagnostics/statistics/PerfStatManager.h"

#include "diagnostics/statistics/AndroidPlatformMemory.h"
#include "diagnostics/statistics/FPSUtil.h"
#include "diagnostics/statistics/HttpUtils.h"
#include "diagnostics/statistics/Logger.h"
#include "diagnostics/telemetry/BaseTLog.h"
#include "diagnostics/telemetry/ReportPost.h"
#include "net/download/DownloaderResponseHelper.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

#include <array>

namespace Vesk {

void PerfStatManager::Init() {
    switch (Application::platform()) {
    case RuntimePlatform::Android:
        m_genericPlatformMemory = New<AndroidPlatformMemory>();
        m_genericPlatformMisc = New<AndroidPlatformMisc>();
        break;
    case RuntimePlatform::IPhonePlayer:
        m_genericPlatformMemory = New<ApplePlatformMemory>();
        m_genericPlatformMisc = New<ApplePlatformMisc>();
        break;
    default:
        m_genericPlatformMemory = New<Vesk::GenericPlatformMemory>();
        m_genericPlatformMisc = New<Vesk::GenericPlatformMisc>();
    }
    const std::string base = ReportPost::EndpointBase("telemetry.statisticsHost");
    // Empty templates are the off switch: `BuildUrl` answers them with "" and `CommitData` then
    // sends nothing.
    if (base.empty()) {
        m_infoHost.clear();
        m_eventHost.clear();
    } else {
        SetHostInfo(base + "/perf_info", base + "/perf_event", std::string(Query));
    }
    // Whatever was stored before is dropped here, login values included, so a repeated `Init`
    // needs a new `SetStatisticsInfoData`.
    SiData = New<StatisticsBasicData>();
    FsData = New<InfoStatisticsData>();
    EsData = New<EventStatisticsData>();
    m_pingStaticManager = New<Vesk::PingStaticManager>();
}

namespace {

/// The URL of a report from its template, or an error that names the template, which a script may have written.
std::string FillTemplate(const std::string& urlTemplate, const std::array<std::string, 10>& values) {
    try {
        return Format(urlTemplate, values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                      values[7], values[8], values[9]);
    } catch (const std::exception& error) {
        throw ArgumentError(Format("The statistics address '{0}' is no template of the ten report values: {1}",
                                   urlTemplate, error.what()));
    }
}

} // namespace

void PerfStatManager::SetHostInfo(const std::string& infoHost, const std::string& eventHost, const std::string& paras) {
    // Both are tried before either is kept, so that a template that cannot be filled is refused here, and not by every
    // report after it.
    std::string info = infoHost + paras;
    std::string event = eventHost + paras;
    // The `{}` stands for ten empty strings: the trial tests the placeholders, which do not depend
    // on the values.
    for (const std::string* urlTemplate : {&info, &event})
        FillTemplate(*urlTemplate, {});
    m_infoHost = std::move(info);
    m_eventHost = std::move(event);
}

void PerfStatManager::SetDebugMode(bool debug) {
    Logger::DebugMode = debug;
}

void PerfStatManager::GetDefaultFpsData() {
    // The low-window count is a running total, not a count since the last report: `SendUpdateInfo`
    // restarts the ping figures but not this one.
    SetFpsData(FPSUtil::Fps, FPSUtil::AverageFps, FPSUtil::LowFpsCounter);
}

void PerfStatManager::SetFpsData(float fps, float averageFps, int lowFpsCounter) {
    FsData->Fps = fps;
    FsData->AverageFps = averageFps;
    FsData->LowFpsCounter = lowFpsCounter;
}

void PerfStatManager::SetPingData(int ping, int averagePing, int maxPing) {
    FsData->Ping = ping;
    FsData->AveragePing = averagePing;
    FsData->MaxPing = maxPing;
}

void PerfStatManager::SetMessage(const std::string& content) {
    // The limit is on decoded characters, not bytes: 100 characters of three bytes each, 300 bytes
    // in all, still pass.
    if (DecodeUtf8(content).size() > InfoStatisticsData::MaxMessageLength)
        return Logger::Error("SetMessage error, content longer than 100: " + content);
    FsData->Msg = content;
}

void PerfStatManager::GetDeviceTemperatureData() {
    // Before `Init` there is no probe, and the report then carries -1, the same as for a platform
    // that does not tell.
    FsData->Temperature = m_genericPlatformMisc ? m_genericPlatformMisc->GetDeviceTemperatureLevel() : -1;
}

void PerfStatManager::GetMemData() {
    // Without a probe the figures are all 0, which also overwrites those of an earlier call.
    const PlatformMemoryStats stats =
        m_genericPlatformMemory ? m_genericPlatformMemory->GetStats() : PlatformMemoryStats();
    FsData->AvailablePhysicalKB = stats.AvailablePhysical;
    FsData->UsedPhysicalKB = stats.UsedPhysical;
    FsData->PeakUsedPhysicalKB = stats.PeakUsedPhysical;
}

std::string PerfStatManager::GetTimeNow() {
    const int64_t milliseconds = Clock::UnixMilliseconds();
    // Integer division rounds towards zero, so times before 1970 are shifted first: -1 ms gives
    // (-1 - 999) / 1000 = -1, where plain division would give 0. From 1970 on, 1999 ms gives 1.
    const int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000;
    return std::to_string(seconds - ZeroTime);
}

void PerfStatManager::SendInfo(const std::string& timeNow) {
    CommitData(m_infoHost, FsData->ToQuery(), timeNow);
}

void PerfStatManager::SendUpdateInfo(const std::string& timeNow) {
    // The log callbacks are a script's, which may drop the last reference to this reporter while it sends.
    const Ref self(this);
    GetDefaultFpsData();
    GetDeviceTemperatureData();
    GetMemData();
    // Copied into `FsData` before the send, since the query is built from there and the
    // accumulator is cleared afterwards.
    SetPingData(m_pingStaticManager->GetPing(), m_pingStaticManager->GetAvgPing(), m_pingStaticManager->GetMaxPing());
    SendInfo(timeNow);
    // Comes last so that the next report covers only the pings after this one. If building or
    // sending the report throws, the reset is skipped and these pings count towards the next
    // report.
    m_pingStaticManager->Reset();
}

void PerfStatManager::AddEventData(const std::string& type, const std::string& key, const std::string& value) {
    EsData->Value[type][key] = value;
}

void PerfStatManager::SendEvent(const std::string& type, const std::string& timeNow) {
    // Keeps this object alive through the log callbacks that the send may run, because `EsData` is
    // used again after it.
    const Ref self(this);
    CommitData(m_eventHost, EsData->ToQuery(type), timeNow);
    // Only the pairs are cleared; the type keeps its entry, now empty. The query was built before
    // this, so the clearing cannot touch the report just sent.
    if (auto found = EsData->Value.find(type); found != EsData->Value.end())
        found.value().clear();
}

void PerfStatManager::AddNetworkTypeData() {
    switch (SystemInfo::internetReachability) {
    case NetworkReachability::CarrierData:
        return AddEventData("DeviceInfo", "NetworkType", "MOBILE");
    case NetworkReachability::LocalNetwork:
        return AddEventData("DeviceInfo", "NetworkType", "WIFI");
    default:
        // A "NetworkType" stored earlier and not yet sent stays as it was.
        return;
    }
}

std::string PerfStatManager::BuildUrl(const std::string& urlTemplate, const std::string& content,
                                      const std::string& timeNow) const {
    if (urlTemplate.empty())
        return {};
    const StatisticsBasicData& login = *SiData;
    // The digest covers time, version and key joined without separators and before escaping:
    // "1700000000", "1.2" and "k" are signed as "17000000001.2k". The key goes into the digest
    // only, not into the URL as a value.
    const std::string flag = BaseTLog::UpperMd5(timeNow + login.Version + login.Key);
    const std::string time = PercentEncode(timeNow);
    // The order must match the placeholders {0} to {9} of `Query`; the time is given twice, for
    // {3} and {9}. `content` goes in as it is, because {8} has no name of its own in the template
    // and escaping would also hit the separators inside the text.
    return FillTemplate(urlTemplate, {PercentEncode(login.Game), PercentEncode(login.Platform),
                                      PercentEncode(login.Server), time, PercentEncode(login.Version), flag,
                                      PercentEncode(login.UserId), PercentEncode(login.RoleId), content, time});
}

void PerfStatManager::CommitData(const std::string& urlTemplate, const std::string& content,
                                 const std::string& timeNow) {
    const std::string url = BuildUrl(urlTemplate, content, timeNow);
    if (url.empty())
        return;
    Logger::Debug(url);
    // Neither callback captures this object, so an answer may arrive after the reporter is gone. A
    // network error reaches neither of them; `HttpUtils` logs it.
    HttpUtils::Get(
        url, [](const std::string& answer) { Logger::Debug("PerfStaticManager CommitData success: " + answer); },
        [](int status) {
            // If the request cannot even be made, this runs before `Get` returns, with status 406.
            Logger::Error("PerfStaticManager CommitData failure: " + DownloaderResponseHelper::StatusName(status));
        });
}

} // namespace Vesk
