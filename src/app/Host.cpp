#include "app/Host.h"

#include "core/android/NativeProxy.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/device/InputScript.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Window.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "platform/scene/FrameLoop.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

namespace Vesk {
namespace {

constexpr std::string_view FirstScene = "Driver";
constexpr int DefaultFrameRate = 60;

void QuitOnSignals() {
    // The handler runs once, so that a second signal ends a client that hangs.
    struct sigaction action {};
    action.sa_handler = [](int) { Application::Quit(); };
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file-size limit then fails as any other write does: the log file, written every frame, would
    // otherwise end the game once it reached that size.
    std::signal(SIGXFSZ, SIG_IGN);
}

int64_t ClockMilliseconds() {
    return std::llround(Clock::Seconds() * 1000);
}

/// The delay of a restart, in milliseconds, from its argument list "[delay]".
std::optional<int64_t> RestartDelay(std::string_view arguments) {
    arguments = Trim(arguments);
    if (arguments.size() < 2 || arguments.front() != '[' || arguments.back() != ']')
        return {};
    const std::optional<int64_t> delay = ParseInt64(Trim(arguments.substr(1, arguments.size() - 2)));
    if (!delay || *delay < 0)
        return {};
    return delay;
}

/// Where the Android bridge hands its package states and its reports.
void ConnectBridge() {
    NativeProxy::setPackageDownloadInfo = [](const std::string& json) {
        AndroidPkgDownloader::SetPkgDownloadInfo(json);
    };
    BaseNativeProxy::sendReport = [](int serverId, const std::string& uid, int code, const std::string& message) {
        ApmSystem::Send(serverId, uid, code, message, std::nullopt);
    };
}

std::chrono::nanoseconds FrameLength() {
    const int rate = Application::targetFrameRate > 0 ? Application::targetFrameRate : DefaultFrameRate;
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / rate;
}

} // namespace

Host::Host(HostOptions options) : _options(std::move(options)) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(_options.package) / Resources::BundleName))
        throw Error(Format("{0} is not a package: it has no {1}", _options.package, Resources::BundleName));
    Application::SetFolders(_options.package, _options.data);
    // The launcher keeps the address list, the version lists and every update there, and would wait for good on the
    // first of them that it cannot store, with its log nowhere.
    if (faccessat(AT_FDCWD, Application::persistentDataPath().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw Error(Format("The data folder {0} cannot be written: {1}", _options.data, std::strerror(errno)));
    LoadSettings();
    // A mistake in the script is told with the file, as one in the settings is.
    if (!_options.input.empty())
        try {
            InputScript::Play(ReadTextFile(_options.input));
        } catch (const DataError& error) {
            throw DataError(Format("{0}: {1}", _options.input, error));
        }
    Screen::SetSize(_options.width, _options.height);
}

bool Host::Run() {
    QuitOnSignals();
    if (!_options.headless)
        Window::Open();
    else if (!_options.screenshot.empty())
        Graphics::Open();
    ConnectBridge();
    const ScopeExit quit([] {
        FrameLoop::Quit();
        AndroidActivity::currentActivity = nullptr;
        NativeProxy::setPackageDownloadInfo = nullptr;
        BaseNativeProxy::sendReport = nullptr;
    });
    if (!_options.withoutAndroid)
        StartActivity();
    if (!SceneLoader::LoadScene(FirstScene))
        throw Error(Format("The package's scene \"{0}\" cannot be loaded", FirstScene));
    RunFrames();
    if (!_options.screenshot.empty())
        Graphics::SaveScreenshot(_options.screenshot);
    return _isRestarting;
}

void Host::StartActivity() {
    const auto activity = AndroidActivity::currentActivity = New<AndroidActivity>();
    // A restart ends this run in order once its delay has passed; the caller then starts the next.
    activity->DefineJson("UtilsManager.restartGame", [this](const std::string& arguments) -> std::string {
        const std::optional<int64_t> delay = RestartDelay(arguments);
        if (!delay)
            return "-1";
        const int64_t now = ClockMilliseconds();
        _restartAt = now + std::min(*delay, std::numeric_limits<int64_t>::max() - now);
        return "0";
    });
}

void Host::LoadSettings() const {
    if (const std::string shipped = Application::packagePath() + "/settings.json"; std::filesystem::exists(shipped))
        Settings::Load(shipped);
    if (!_options.settings.empty())
        Settings::Load(_options.settings);
}

void Host::RunFrames() {
    using Steady = std::chrono::steady_clock;
    Steady::time_point lastStart = Steady::now() - FrameLength();
    for (int64_t frame = 0; !Application::IsQuitRequested() && frame != _options.frames; ++frame) {
        if (_restartAt && ClockMilliseconds() >= *_restartAt) {
            _isRestarting = true;
            break;
        }
        // With a fixed step nobody is watching, so frames run as fast as they can.
        if (!_options.fixedStep)
            std::this_thread::sleep_until(lastStart + FrameLength());
        const Steady::time_point start = Steady::now();
        const std::chrono::duration<float> elapsed = start - std::exchange(lastStart, start);
        FrameLoop::Step(_options.fixedStep.value_or(elapsed.count()));
    }
}

} // namespace Vesk
