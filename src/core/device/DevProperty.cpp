/*
 * Asks the Android side for device state through BaseNativeProxy and parses its text answers. Ask
 * turns a failed call into an empty text, which the readers treat like any other unusable answer;
 * RestartGame handles its own errors.
 */
#include "core/device/DevProperty.h"

#include "core/android/BaseNativeProxy.h"
#include "core/device/DeviceInfo.h"
#include "core/logging/ZLogger.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

/// The start-up asks these as it starts the game, which a failed call must not stop: it is logged and answered "".
std::string Ask(const std::string& method) {
    try {
        return BaseNativeProxy::CommonCallNative(method, "");
    } catch (const std::exception& error) {
        ZLogger::Error("DevProperty {0} error ({1})", method, error.what());
        return {};
    }
}

void UpdateWifi() {
    const std::vector<std::string> parts = Split(Ask("UtilsManager.getWifiInfo"), ':');
    if (parts.size() != 3)
        return;
    // Both numbers are checked before a field is written, so the three fields change together or
    // not at all. "home:72:40" gives the name "home", speed 72 and strength 40.
    const std::optional<int> speed = ParseInt(parts[1]);
    const std::optional<int> strength = ParseInt(parts[2]);
    if (!speed || !strength)
        return;
    DeviceInfo::WifiName = parts[0];
    DeviceInfo::WifiSpeed = *speed;
    DeviceInfo::WifiStrength = *strength;
}

} // namespace

bool DevProperty::IsOpenRotationSetting() {
    // A failed call gives "", so the setting then counts as off.
    return Ask("UtilsManager.getRotationSetting") == "true";
}

void DevProperty::UpdateDeviceInfo() {
    UpdateWifi();
    if (const std::optional<int> type = ParseInt(Ask("UtilsManager.getNetworkStatus")))
        DeviceInfo::SetNetWorkType(*type);
}

int DevProperty::RestartGame(int64_t delayTime) {
    try {
        // The argument travels as a JSON array, so a delay of 500 is sent as "[500]".
        return BaseNativeProxy::ParseNumber(
            BaseNativeProxy::CommonCallNative("UtilsManager.restartGame", Format("[{0}]", delayTime)));
    } catch (const std::exception& error) {
        ZLogger::Error("RestartGame Error ({0})", error.what());
        return -1;
    }
}

} // namespace Vesk
