#pragma once

#include "diagnostics/statistics/AutoCallbackTimer.h"
#include "diagnostics/statistics/PerfStatManager.h"

#include <optional>

namespace Vesk {

/// The scripts' front of the performance statistics: they log in, tick it, report pings and send reports. Creating one
/// routes the module's log to the system's and turns its debug mode on. Main thread only.
class SCRIPT_CLASS("PerformanceStatic") PerformanceManager final : public Object {
public:
    /// The keys that pause the frame-rate meter.
    enum class PauseFpsType { PowerSave = 1, LoadScene = 2 };

    PerformanceManager();

    PATCHABLE void Login(const std::string& game, const std::string& platform, const std::string& server,
                         const std::string& roleId, const std::string& userId, const std::string& key,
                         const std::string& version);
    PATCHABLE void Start(float realtimeSinceStartup);
    /// Measures on frames whose number is a multiple of `deleyFrameCount`, which must be at least 1. Each measured
    /// frame counts the frames since the one before, so the rate is the game's whatever the step.
    PATCHABLE void Update(int deleyFrameCount);
    PATCHABLE void SetPing(int value);
    PATCHABLE void SendInfoData();
    PATCHABLE void RecordLightTestData(const std::string& lightTestRecQuality);
    PATCHABLE void RecordRuntimeQuality(const std::string& map, const std::string& curQuality,
                                        const std::string& lowFpsTimes);
    PATCHABLE void RecordCustomInfo(const std::string& key, const std::string& value);
    PATCHABLE void BeginLoadScene();
    PATCHABLE void EndLoadScene();

    Ref<PerfStatManager> _perfStatManager = New<PerfStatManager>();
    /// Never armed, so it never fires.
    Ref<AutoCallbackTimer> _autoSendTimer = New<AutoCallbackTimer>();

private:
    /// The engine's number of the last measured frame, or of the start; none before either.
    std::optional<int64_t> _measuredFrame;
};

} // namespace Vesk
