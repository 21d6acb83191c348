#pragma once

#include "diagnostics/statistics/AutoCallbackTimer.h"
#include "diagnostics/statistics/PerfStatManager.h"

namespace Vesk {

/// The scripts' front of the performance statistics: they log in, tick it, report pings and send reports. Creating one
/// routes the module's log to the system's and turns its debug mode on. Main thread only.
class SCRIPT_CLASS("PerformanceStatic") PerformanceManager final : public Object {
public:
    /// The keys that pause the frame-rate meter.
    enum class PauseFpsType { PowerSave = 1, LoadScene = 2 };

    PerformanceManager();

    void Login(const std::string& game, const std::string& platform, const std::string& server,
               const std::string& roleId, const std::string& userId, const std::string& key,
               const std::string& version);
    void Start(float realtimeSinceStartup);
    /// Measures on frames whose number is a multiple of `deleyFrameCount`, which must be at least 1.
    void Update(int deleyFrameCount);
    void SetPing(int value);
    void SendInfoData();
    void RecordLightTestData(const std::string& lightTestRecQuality);
    void RecordRuntimeQuality(const std::string& map, const std::string& curQuality, const std::string& lowFpsTimes);
    void RecordCustomInfo(const std::string& key, const std::string& value);
    void BeginLoadScene();
    void EndLoadScene();

    Ref<PerfStatManager> _perfStatManager = New<PerfStatManager>();
    /// Never armed, so it never fires.
    Ref<AutoCallbackTimer> _autoSendTimer = New<AutoCallbackTimer>();
};

} // namespace Vesk
