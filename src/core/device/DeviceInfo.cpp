/*
 * Gathers the device's description from the platform's system and screen information. Init fills
 * the shared fields, after which SetNetWorkType can replace the network name with the one that the
 * Android side reports.
 */
#include "core/device/DeviceInfo.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Screen.h"
#include "platform/device/SystemInfo.h"

namespace Vesk {

std::string DeviceInfo::os = SystemInfo::operatingSystem();
std::string DeviceInfo::os_version = SystemInfo::operatingSystemFamily();
std::string DeviceInfo::processInfo = SystemInfo::processorType();

void DeviceInfo::Init() {
    try {
        screen = Format("{0}*{1}", Screen::width(), Screen::height());
        processInfo = Format("{0}(COUNT:{1})", SystemInfo::processorType(), SystemInfo::processorCount());
        nm = GetNetWorkType();
        os_name = GetOSName();
        // Set last, so an error in a step above leaves the flag as it was, and before a first
        // success the Reported getters keep asking the device.
        isInitialized = true;
    } catch (const std::exception& error) {
        ZLogger::Error("Create DeviceInfo Error ({0})", error.what());
    }
}

std::string DeviceInfo::GetNetWorkType() {
    switch (SystemInfo::internetReachability) {
    case NetworkReachability::LocalNetwork:
        return "WIFI";
    case NetworkReachability::CarrierData:
        return "3G";
    default:
        return "NONE";
    }
}

void DeviceInfo::SetNetWorkType(int type) {
    static constexpr std::array names = {"未知", "未连接", "OTHER", "WIFI", "2G", "3G", "4G"};
    // The type is an index into the names: 3 gives "WIFI" and 6 gives "4G". A number outside the
    // table, such as 7 or -1, is put into the text instead.
    nm = type >= 0 && type < std::ssize(names) ? names[type] : Format("移动网络:{0}", type);
}

float DeviceInfo::GetBattery() {
    // The platform reports -1 for an unknown level and otherwise a fraction, so 0.5 becomes 50.
    return SystemInfo::batteryLevel == -1 ? Battery : SystemInfo::batteryLevel * 100;
}

bool DeviceInfo::IsBatteryCharge() {
    return SystemInfo::batteryStatus == BatteryStatus::Charging;
}

DeviceInfo::Identity& DeviceInfo::Facts() {
    // The engine id and the device id start out equal but are separate copies, so setting one
    // leaves the other alone.
    static Identity facts{SystemInfo::deviceUniqueIdentifier(), SystemInfo::deviceUniqueIdentifier(),
                          SystemInfo::deviceModel(), SystemInfo::deviceName(), SystemInfo::deviceType()};
    return facts;
}

} // namespace Vesk
