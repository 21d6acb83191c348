#include "diagnostics/statistics/GenericPlatformMisc.h"

#include "diagnostics/statistics/Logger.h"
#include "platform/device/AndroidActivity.h"
#include "platform/object/Format.h"

namespace Vesk {

float AndroidPlatformMisc::GetDeviceTemperatureLevel() {
    // The Java side may fail on any call; the temperature is then not available, and the report goes without it.
    try {
        // Set up once it has all it needs: before the Android side is up, or after a call that failed, the next
        // report tries again rather than go without the temperature for good.
        if (!m_initialized) {
            m_currentActivity = AndroidActivity::currentActivity;
            if (!m_currentActivity)
                return -1;
            m_application = As<AndroidActivity>(m_currentActivity->Call("getApplication", {}).object());
            if (!m_application)
                return -1;
            const auto& fields = m_currentActivity->staticFields;
            if (const auto action = fields.find("android.content.Intent.ACTION_BATTERY_CHANGED");
                action != fields.end())
                m_batteryFilter = action->second;
            m_initialized = true;
        }
        // Registering no receiver gives the last broadcast that matches the filter.
        const Any intent = m_application->Call("registerReceiver", {Any(), m_batteryFilter});
        return static_cast<float>(m_application->Call("getIntExtra", {intent, "temperature", 0}).Get<int>()) * 0.1f;
    } catch (const std::exception& error) {
        Logger::Warning(Format("The device temperature could not be read: {0}", error.what()));
        return -1;
    }
}

} // namespace Vesk
