#pragma once

#include "diagnostics/statistics/GenericPlatformMemory.h"
#include "diagnostics/statistics/GenericPlatformMisc.h"
#include "diagnostics/statistics/PingStaticManager.h"
#include "diagnostics/statistics/StatisticsData.h"

namespace Vesk {

/// Formats the performance statistics and sends them as signed GET requests: info reports of frame rate, memory, ping
/// and temperature, and event reports of key/value pairs. Main thread only.
///
/// The endpoints are the address of the setting "telemetry.statisticsHost" (`ReportPost::EndpointBase`) + "/perf_info"
/// or "/perf_event". While the host is empty nothing is sent. Each value is escaped for the query; the flag signs the
/// values as they stand.
class SCRIPT_CLASS("PerformanceStatic") PerfStatManager final : public Object {
public:
    static constexpr std::string_view Query = "?game={0}&platform={1}&server={2}&time={3}&version={4}&flag={5}"
                                              "&account_name={6}&role_id={7}&{8}&happend_time={9}";

    /// Seconds of `GetTimeNow` count from here: 1970-01-01 UTC.
    static constexpr int64_t ZeroTime = 0;

    /// The probes of the running platform, the endpoints of the settings, empty data and a new ping accumulator.
    PATCHABLE void Init();
    /// The templates are each endpoint + `paras`, filled with {0} to {9} as `Query` names them. Throws ArgumentError,
    /// keeping the old templates, when either cannot be filled so.
    PATCHABLE void SetHostInfo(const std::string& infoHost, const std::string& eventHost, const std::string& paras);
    void SetStatisticsInfoData(const Ref<StatisticsBasicData>& data) { SiData = data; }
    PATCHABLE void SetDebugMode(bool debug);

    PATCHABLE void GetDefaultFpsData();
    PATCHABLE void SetFpsData(float fps, float averageFps, int lowFpsCounter);
    PATCHABLE void SetPingData(int ping, int averagePing, int maxPing);
    /// Refuses, with an error, a text longer than 100 characters and keeps the old one.
    PATCHABLE void SetMessage(const std::string& content);
    PATCHABLE void GetDeviceTemperatureData();
    PATCHABLE void GetMemData();

    /// Whole seconds since 1970 in UTC, rounded down.
    PATCHABLE static std::string GetTimeNow();

    PATCHABLE void SendInfo(const std::string& timeNow);
    /// Gathers the figures, sends them, and starts the ping accumulator's count, maximum and total again.
    PATCHABLE void SendUpdateInfo(const std::string& timeNow);
    /// Adds the type's map when it is missing, and replaces the key.
    PATCHABLE void AddEventData(const std::string& type, const std::string& key, const std::string& value);
    /// Sends the type's pairs and clears them.
    PATCHABLE void SendEvent(const std::string& type, const std::string& timeNow);
    /// "NetworkType" of "DeviceInfo": "MOBILE" or "WIFI", nothing while unreachable.
    PATCHABLE void AddNetworkTypeData();

    /// The URL of a report, signed; "" without an endpoint. `content` is escaped already.
    NO_SCRIPT std::string BuildUrl(const std::string& urlTemplate, const std::string& content,
                                   const std::string& timeNow) const;

    SCRIPT_NAME("HostInfo") std::string m_infoHost;
    SCRIPT_NAME("HostEvent") std::string m_eventHost;
    Ref<StatisticsBasicData> SiData = New<StatisticsBasicData>();
    Ref<InfoStatisticsData> FsData = New<InfoStatisticsData>();
    Ref<EventStatisticsData> EsData = New<EventStatisticsData>();
    SCRIPT_NAME("GenericPlatformMisc") Ref<Vesk::GenericPlatformMisc> m_genericPlatformMisc;
    SCRIPT_NAME("GenericPlatformMemory") Ref<Vesk::GenericPlatformMemory> m_genericPlatformMemory;
    SCRIPT_NAME("PingStaticManager") Ref<Vesk::PingStaticManager> m_pingStaticManager = New<Vesk::PingStaticManager>();

private:
    void CommitData(const std::string& urlTemplate, const std::string& content, const std::string& timeNow);
};

} // namespace Vesk
