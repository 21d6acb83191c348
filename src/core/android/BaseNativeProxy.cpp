/*
 * Carries calls from the game to the Android activity and handles the messages that come back.
 * Outgoing calls pass through BasePlatformSDKHelper, with an argument list or as JSON text. Each
 * incoming message is a single text, which the NCall methods log or take apart and pass on. A
 * confirm dialog joins both directions: ShowConfirm files the callbacks under a new id and sends
 * that id along, and the id in the answer finds them again.
 */
#include "core/android/BaseNativeProxy.h"

#include "core/android/BasePlatformSDKHelper.h"
#include "core/device/DeviceInfo.h"
#include "core/logging/ZLogger.h"
#include "platform/io/Binary.h"
#include "platform/object/Text.h"

#include <charconv>

namespace Vesk {

std::unordered_map<uint64_t, BaseNativeProxy::Answers> BaseNativeProxy::_showConfirmCallbackDict;

Ref<BaseNativeProxy> BaseNativeProxy::Init(const Ref<SceneObject>& object) {
    _instance = object->AddComponent<BaseNativeProxy>();
    _instance->Announce();
    return _instance;
}

Any BaseNativeProxy::CsCallNative(const std::string& methodName, const Rest& args) {
    return BasePlatformSDKHelper::PCallByArgs(methodName, args);
}

std::string BaseNativeProxy::CommonCallNative(const std::string& methodName, const std::string& argsJson) {
    return BasePlatformSDKHelper::PCallByJson(methodName, argsJson);
}

void BaseNativeProxy::CsCallInitConfig() {
    BasePlatformSDKHelper::InitConfig();
}

void BaseNativeProxy::ShowConfirm(const std::string& title, const std::string& msg, const std::string& okLabel,
                                  const std::string& cancelLabel, ShowConfirmCallback okCallback,
                                  ShowConfirmCallback cancelCallback) {
    // The counter is raised before it is used, so the first request gets id 1 and an answered id
    // is not given to a later dialog.
    const uint64_t id = ++_showConfirmCallbackId;
    // The callbacks are stored before the call goes out, so an answer that arrives during the call
    // already finds them.
    _showConfirmCallbackDict[id] = {std::move(okCallback), std::move(cancelCallback)};
    try {
        BasePlatformSDKHelper::PCallByArgs("showConfirm", {title, msg, okLabel, cancelLabel, std::to_string(id)});
    } catch (...) {
        // The caller hears of the failure, so an answer that comes all the same must find no callback to run.
        _showConfirmCallbackDict.erase(id);
        throw;
    }
}

void BaseNativeProxy::Exit() {
    CsCallNative("exit");
}

void BaseNativeProxy::NCallShowConfirm(const std::string& data) {
    ZLogger::Warning("***** NCallShowConfirm data: {0}", data);
    if (data.empty())
        return ZLogger::Error("NCallShowConfirm data is null or empty");
    const std::vector<std::string> parts = Split(data, '\n');
    if (parts.size() < 2)
        return ZLogger::Error("NCallShowConfirm {0} format is error", data);

    ZLogger::Warning("***** ary[0]:{0}, ary[1]:{1}", parts[0], parts[1]);
    uint64_t id = 0;
    // Parsing stops at the first character that is not a digit, so the end must be compared too:
    // "12" passes, while "12x", "-1" and an empty text are refused.
    const std::string_view text = parts[0];
    if (const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        error != std::errc() || end != text.data() + text.size())
        return ZLogger::Error("NCallShowConfirm {0} format is error ({1})", data,
                              "the id is not an unsigned 64-bit number");
    ZLogger::Warning("***** callbackID: {0}", id);
    // For "7", a line feed and "1", the OK callback of request 7 runs. A second part other than
    // "1" counts as cancel.
    AnswerConfirm(id, parts[1] == "1");
}

void BaseNativeProxy::NCallInfo(const std::string& text) {
    ZLogger::Info(text);
}

void BaseNativeProxy::NCallWarning(const std::string& text) {
    ZLogger::Warning(text);
}

void BaseNativeProxy::NCallError(const std::string& text) {
    ZLogger::Error(text);
}

void BaseNativeProxy::NCallApmSystem(const std::string& text) {
    try {
        const std::vector<std::string> parts = Split(text, '^');
        // Both numbers are parsed before anything is sent, so a malformed one ends in the warning
        // below without a report. "12^u5^3^slow" reports server 12, user "u5", code 3 and message
        // "slow".
        const int serverId = ParseNumber(parts[0]);
        const int code = ParseNumber(At(parts, 2));
        // Without a sender there is nobody to report to, as in a build without telemetry.
        if (sendReport)
            sendReport(serverId, At(parts, 1), code, At(parts, 3));
    } catch (const std::exception& error) {
        ZLogger::Warning("BaseNativeProxy调用ApmSystem失败 str({0}) error({1})", text, error.what());
    }
}

void BaseNativeProxy::NCallNetworkChange(const std::string& type) {
    DeviceInfo::SetNetWorkType(ParseNumber(type));
}

int BaseNativeProxy::ParseNumber(std::string_view text) {
    const std::optional<int> number = ParseInt(text);
    if (!number)
        throw DataError(Format("'{0}' is not a whole number that fits in 32 bits", text));
    return *number;
}

void BaseNativeProxy::Announce() {
    BasePlatformSDKHelper::PCallByArgs("setDefaultCallbackGameObj", {name()});
}

void BaseNativeProxy::AnswerConfirm(uint64_t id, bool isConfirmed) {
    // The entry leaves the map before its callback runs. A repeated answer therefore finds
    // nothing, and the callback may open another dialog, which changes the map, while the
    // extracted node keeps its own callbacks alive.
    const auto request = _showConfirmCallbackDict.extract(id);
    if (!request)
        return;
    try {
        ZLogger::Warning(isConfirmed ? "***** isConfirmed" : "***** cancel");
        const ShowConfirmCallback& callback = isConfirmed ? request.mapped().ok : request.mapped().cancel;
        if (!callback)
            throw Error(Format("the request gave no {0} callback", isConfirmed ? "OK" : "cancel"));
        callback();
    } catch (const std::exception& error) {
        ZLogger::Error("NCallShowConfirm callback({0}) error ({1})", isConfirmed, error.what());
    }
}

} // namespace Vesk
