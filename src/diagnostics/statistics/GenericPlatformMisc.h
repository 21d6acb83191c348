#pragma once

#include "platform/object/Object.h"

namespace Vesk {

class AndroidActivity;

/// The device-temperature probe of a platform that has none.
class SCRIPT_CLASS("PerformanceStatic") GenericPlatformMisc : public Object {
public:
    /// In degrees Celsius; -1 when the platform does not tell.
    virtual float GetDeviceTemperatureLevel() { return -1; }
};

/// The battery's temperature from the last battery broadcast. -1 while the client runs without an Android side, and
/// with a warning when the Android side fails.
class SCRIPT_CLASS("PerformanceStatic") AndroidPlatformMisc final : public GenericPlatformMisc {
public:
    float GetDeviceTemperatureLevel() override;

private:
    bool m_initialized = false;
    Ref<AndroidActivity> m_currentActivity;
    Ref<AndroidActivity> m_application;
    std::string m_batteryFilter;
};

/// The Apple probe keeps the generic answer, -1.
class SCRIPT_CLASS("PerformanceStatic") ApplePlatformMisc final : public GenericPlatformMisc {};

} // namespace Vesk
