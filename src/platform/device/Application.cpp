#include "platform/device/Application.h"

#include "platform/device/Settings.h"
#include "platform/object/Error.h"

#include <filesystem>

namespace Vesk {
namespace {

std::string packageFolder;
std::string persistentFolder;

const std::string& Known(const std::string& folder) {
    if (folder.empty())
        throw Error("The application's folders are used before the host has set them");
    return folder;
}

} // namespace

void Application::SetFolders(const std::string& package, const std::string& persistent) {
    // A persistent folder of our making is the player's own, as an application's is on a phone: it holds the log, the
    // preferences and the device's identifier. One that was there keeps the mode it had.
    if (std::filesystem::create_directories(persistent))
        std::filesystem::permissions(persistent, std::filesystem::perms::owner_all);
    packageFolder = std::filesystem::canonical(package);
    persistentFolder = std::filesystem::canonical(persistent);
}

const std::string& Application::packagePath() {
    return Known(packageFolder);
}

const std::string& Application::persistentDataPath() {
    return Known(persistentFolder);
}

std::string Application::version() {
    return Settings::GetString("application.version", "1.0.0");
}

} // namespace Vesk

namespace Vesk {

RuntimePlatform Application::platform() {
    const std::string kind = Settings::GetString("application.platform");
    if (kind == "android")
        return RuntimePlatform::Android;
    if (kind == "ios")
        return RuntimePlatform::IPhonePlayer;
    return RuntimePlatform::LinuxPlayer;
}

} // namespace Vesk
