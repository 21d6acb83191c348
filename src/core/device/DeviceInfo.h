#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The description of the device that reports, the update flow and scripts read and write.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") DeviceInfo {
public:
    /// Fills `screen`, `processInfo`, `nm` and `os_name`. An error is logged.
    static void Init();

    /// "WIFI", "3G" or "NONE", as the device reaches the network now.
    static std::string GetNetWorkType();
    /// Sets `nm` from the Android side's number.
    static void SetNetWorkType(int type);
    static std::string GetOSName() { return "android"; }
    /// In percent; `Battery` when the device does not know.
    static float GetBattery();
    static bool IsBatteryCharge();

    // These come from the device on first use, since they need the settings and the preferences.
    PROPERTY static std::string device_id_engine() { return Facts().engineId; }
    PROPERTY static void setDevice_id_engine(std::string id) { Facts().engineId = std::move(id); }
    PROPERTY static std::string device_id() { return Facts().id; }
    PROPERTY static void setDevice_id(std::string id) { Facts().id = std::move(id); }
    PROPERTY static std::string device() { return Facts().model; }
    PROPERTY static void setDevice(std::string model) { Facts().model = std::move(model); }
    PROPERTY static std::string device_name() { return Facts().name; }
    PROPERTY static void setDevice_name(std::string name) { Facts().name = std::move(name); }
    PROPERTY static std::string device_type() { return Facts().type; }
    PROPERTY static void setDevice_type(std::string type) { Facts().type = std::move(type); }

    static std::string os;
    static std::string os_version;
    static std::string processInfo;
    /// "windows" until `Init`.
    static inline std::string os_name = "windows";
    static inline std::string screen;
    /// The mobile network operator.
    static inline std::string mno;
    /// The kind of network.
    static inline std::string nm = "WIFI";
    static inline float Battery = 100;
    static inline std::string WifiName = "unknown";
    static inline int WifiStrength = 0;
    static inline int WifiSpeed = 0;

    /// `Init` has run. Before it `os_name` and `nm` hold placeholders, which the launcher's reports, sent before then,
    /// must not pass off as the device's: they read `ReportedOSName` and `ReportedNetWorkType`.
    NO_SCRIPT static inline bool isInitialized = false;
    NO_SCRIPT static std::string ReportedOSName() { return isInitialized ? os_name : GetOSName(); }
    NO_SCRIPT static std::string ReportedNetWorkType() { return isInitialized ? nm : GetNetWorkType(); }

private:
    struct Identity {
        std::string engineId, id, model, name, type;
    };

    static Identity& Facts();
};

} // namespace Vesk
