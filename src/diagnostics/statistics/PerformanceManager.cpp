/*
 * Drives the frame-rate meter from the game loop and passes login data, pings and quality events
 * on to `PerfStatManager`. `Start` and `Update` feed the static `FPSUtil`, whose figures are
 * therefore shared between instances and are read only when `SendInfoData` builds a report. Pings
 * likewise gather until that report, while the Record methods store their pairs and send them in
 * the same call. `Login` should come before any report, since its values identify and sign each
 * one.
 */
#include "diagnostics/statistics/PerformanceManager.h"

#include "core/logging/ZLogger.h"
#include "diagnostics/statistics/FPSUtil.h"
#include "diagnostics/statistics/Logger.h"
#include "diagnostics/statistics/StatisticsDefines.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Error.h"

#include <algorithm>
#include <limits>

namespace Vesk {

PerformanceManager::PerformanceManager() {
    // The callbacks are static, so a new instance replaces them for the whole module. The text is
    // passed as an argument and not as the format, so braces in a logged URL or answer are not
    // read as placeholders.
    Logger::ActionDebug = [](const std::string& text) { ZLogger::Info("{0}", text); };
    Logger::ActionWarning = [](const std::string& text) { ZLogger::WarningNoStack("{0}", text); };
    Logger::ActionError = [](const std::string& text) { ZLogger::Error("{0}", text); };
    Logger::DebugMode = true;
    _perfStatManager->Init();
}

void PerformanceManager::Login(const std::string& game, const std::string& platform, const std::string& server,
                               const std::string& roleId, const std::string& userId, const std::string& key,
                               const std::string& version) {
    // A fresh object replaces the old one whole, so nothing of an earlier login remains.
    const Ref login = New<StatisticsBasicData>();
    login->Game = game;
    login->Platform = platform;
    login->Server = server;
    login->RoleId = roleId;
    login->UserId = userId;
    login->Key = key;
    login->Version = version;
    _perfStatManager->SetStatisticsInfoData(login);
}

void PerformanceManager::Start(float realtimeSinceStartup) {
    FPSUtil::Start(realtimeSinceStartup);
    // Lets the first measured frame count from here rather than assume a full step.
    _measuredFrame = Time::frameCount();
}

void PerformanceManager::Update(int deleyFrameCount) {
    // A step of 0 would also divide by zero in the remainder below.
    if (deleyFrameCount < 1)
        throw ArgumentError("The frame step of the performance statistics must be at least 1");
    const int64_t frame = Time::frameCount();
    if (frame % deleyFrameCount != 0)
        return;
    // Counted as one, a measured frame every third would show a third of the rate, and a game at 30 frames a second
    // would count every window as a low one.
    const int64_t frames = _measuredFrame ? frame - *_measuredFrame : deleyFrameCount;
    // With a step of 3 and a start at frame 100, the next measured frame is 102 and counts 2, then
    // 105 counts 3. A second call within one frame counts 0.
    _measuredFrame = frame;
    const float now = Time::realtimeSinceStartup();
    // The clamp keeps the narrowing to `int` in range, and a frame number below the stored one
    // counts as 0.
    FPSUtil::Update(now, static_cast<int>(std::clamp<int64_t>(frames, 0, std::numeric_limits<int>::max())));
    _autoSendTimer->Update(now);
}

void PerformanceManager::SetPing(int value) {
    _perfStatManager->m_pingStaticManager->SetPing(value);
}

void PerformanceManager::SendInfoData() {
    _perfStatManager->SetMessage("tqzo_1");
    _perfStatManager->SendUpdateInfo(PerfStatManager::GetTimeNow());
}

void PerformanceManager::RecordLightTestData(const std::string& lightTestRecQuality) {
    const std::string type(EventDefine::DeviceInfo);
    auto add = [&](std::string_view key, const std::string& value) {
        _perfStatManager->AddEventData(type, std::string(key), value);
    };
    add(QualityEventDefine::RecQuality, lightTestRecQuality);
    add(QualityEventDefine::ASTC, Settings::GetBool("device.supportsAstc", false) ? "T" : "F");
    // Width first, for example "1920X1080".
    add(QualityEventDefine::Resolution, std::to_string(Screen::width()) + "X" + std::to_string(Screen::height()));
    add(QualityEventDefine::RefreshRate, std::to_string(Settings::GetInteger("screen.refreshRate", 60)));
    add(QualityEventDefine::GPU, Graphics::deviceName());
    add(QualityEventDefine::DM, SystemInfo::deviceModel());
    add(QualityEventDefine::ComputeShader, Graphics::supportsComputeShaders() ? "T" : "F");
    // Takes along any other pairs already waiting under this type, then clears them all.
    _perfStatManager->SendEvent(type, PerfStatManager::GetTimeNow());
}

void PerformanceManager::RecordRuntimeQuality(const std::string& map, const std::string& curQuality,
                                              const std::string& lowFpsTimes) {
    const std::string type(EventDefine::Runtime);
    _perfStatManager->AddEventData(type, std::string(QualityEventDefine::Map), map);
    _perfStatManager->AddEventData(type, std::string(QualityEventDefine::ChangeQuality), curQuality);
    _perfStatManager->AddEventData(type, std::string(QualityEventDefine::LowFpsTimes), lowFpsTimes);
    _perfStatManager->SendEvent(type, PerfStatManager::GetTimeNow());
}

void PerformanceManager::RecordCustomInfo(const std::string& key, const std::string& value) {
    const std::string type(EventDefine::Cutom);
    _perfStatManager->AddEventData(type, key, value);
    // The send clears the type, so the next call does not repeat this key.
    _perfStatManager->SendEvent(type, PerfStatManager::GetTimeNow());
}

void PerformanceManager::BeginLoadScene() {
    FPSUtil::SetPauseState(static_cast<int>(PauseFpsType::LoadScene), true);
}

void PerformanceManager::EndLoadScene() {
    // Clears only the loading key; the meter stays paused while another one, such as `PowerSave`,
    // is set.
    FPSUtil::SetPauseState(static_cast<int>(PauseFpsType::LoadScene), false);
}

} // namespace Vesk
