#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

enum class SCRIPT_CLASS("Stage") NetworkReachability { NotReachable, CarrierData, LocalNetwork };
enum class SCRIPT_CLASS("Stage") BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

/// How the device is held.
enum class SCRIPT_CLASS("Stage") DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown,
};

/// Facts about the device. What changes while the client runs is plain state, which the host or a test sets.
class SCRIPT_CLASS("Stage") SystemInfo {
public:
    /// Random, made on first use and kept with the preferences, so that it tells nothing about the machine.
    PROPERTY static std::string deviceUniqueIdentifier();
    PROPERTY static std::string operatingSystem();
    PROPERTY static std::string operatingSystemFamily();
    PROPERTY static std::string deviceModel();
    PROPERTY static std::string deviceName();
    PROPERTY static std::string deviceType();
    PROPERTY static std::string processorType();
    PROPERTY static int processorCount();
    /// In MiB.
    PROPERTY static int systemMemorySize();

    /// From 0 to 1, or -1 when unknown.
    static inline float batteryLevel = -1;
    static inline BatteryStatus batteryStatus = BatteryStatus::Unknown;
    static inline NetworkReachability internetReachability = NetworkReachability::LocalNetwork;
    static inline DeviceOrientation deviceOrientation = DeviceOrientation::Unknown;
    static inline bool isAutoRotateOn = true;
};

} // namespace Vesk
