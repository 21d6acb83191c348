/*
 * Answers the client's calls to Android within the process. The constructor fills two tables of
 * methods: Call looks a name up in the first, where "callByJson" passes on to the second, whose
 * methods take and return text. What is answered later goes through Send, which queues it for the
 * main thread, where Deliver finds the receiving object by name. Package downloads run on threads
 * of their own and report through Send, so they have to end before the activity does.
 */
#include "platform/device/AndroidActivity.h"

#include "platform/device/AndroidPackageDownloads.h"
#include "platform/device/Application.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/Workers.h"

namespace Vesk {
namespace {

const FrameHook stopDownloadsAtQuit(FramePhase::Quit, [] {
    if (AndroidActivity::currentActivity)
        AndroidActivity::currentActivity->StopPackageDownloads();
});

using Arguments = std::vector<Any>;

std::string TextAt(const Arguments& arguments, int index) {
    return At(arguments, index).Get<std::string>();
}

// As text, since JSON methods answer with strings. Any state but a local network or carrier data,
// no connection included, gives "1".
const char* NetworkTypeNumber() {
    switch (SystemInfo::internetReachability) {
    case NetworkReachability::LocalNetwork:
        return "3";
    case NetworkReachability::CarrierData:
        return "6";
    default:
        return "1";
    }
}

} // namespace

AndroidActivity::AndroidActivity() {
    DefineApplicationMethods();
    DefineDeviceMethods();
    DefineSystemMethods();
}

AndroidActivity::~AndroidActivity() {
    *_messageTarget = nullptr;
    // The download threads call Send on this activity, so they are waited for while its members
    // still exist. What they send meanwhile finds the target cleared and is dropped.
    StopPackageDownloads();
}

void AndroidActivity::StopPackageDownloads() {
    if (_packageDownloads)
        _packageDownloads->StopAll();
}

void AndroidActivity::Define(const std::string& name, Method method) {
    _methods[name] = std::move(method);
}

void AndroidActivity::DefineJson(const std::string& name, JsonMethod method) {
    _jsonMethods[name] = std::move(method);
}

Any AndroidActivity::Call(const std::string& name, const Arguments& arguments) {
    // A method may drop the last other reference to the activity, for instance by replacing
    // `currentActivity`, so this one lasts until it returns.
    const Ref self(this);
    const Method* method = FindValue(_methods, name);
    if (!method)
        throw ArgumentError(Format("The activity has no method '{0}'", name));
    return (*method)(arguments);
}

void AndroidActivity::Send(std::string message, std::string text) {
    // No game hears a gone activity, so its messages are dropped. The target is cleared, and read, on the main thread.
    PostToMainThread([target = _messageTarget, message = std::move(message), text = std::move(text)] {
        // The reference made here keeps the activity alive while the receiver's scripts run.
        if (AndroidActivity* activity = *target)
            Ref(activity)->Deliver(message, text);
    });
}

void AndroidActivity::DefineApplicationMethods() {
    // The methods capture a plain `this`: the activity owns them, and a counted reference in its
    // own tables would keep it from ever being destroyed.
    Define("callByJson", [this](const Arguments& arguments) -> Any {
        const JsonMethod* method = FindValue(_jsonMethods, TextAt(arguments, 0));
        return method ? (*method)(TextAt(arguments, 1)) : std::string();
    });
    Define("setDefaultCallbackGameObj", [this](const Arguments& arguments) {
        // The name is looked up only on delivery, so a change also redirects messages that are
        // already queued.
        _receiverName = TextAt(arguments, 0);
        return Any();
    });
    // There is no system dialog to show, so the question is logged and declined.
    Define("showConfirm", [this](const Arguments& arguments) {
        Console::LogWarning(Format("{0}: {1}", TextAt(arguments, 0), TextAt(arguments, 1)));
        // The reply is argument 4, then the answer on a line of its own: "7" comes back as "7\n0".
        Send("NCallShowConfirm", TextAt(arguments, 4) + "\n0");
        return Any();
    });
    Define("exit", [](const Arguments&) {
        Application::Quit();
        return Any();
    });
    // The application is always ready; the answer comes on a later frame, as the real side's does.
    Define("checkAppReady", [this](const Arguments& arguments) {
        Send(TextAt(arguments, 1), "");
        return Any();
    });
    DefinePackageMethods();
    DefineJson("SdkManager.getIsDowningApk", [](const std::string&) { return "0"; });
    DefineJson("UtilsManager.getVersionName",
               [](const std::string&) { return Settings::GetString("android.versionName", "1.0.0"); });
}

void AndroidActivity::DefinePackageMethods() {
    // The package service takes a JSON array of texts: id, folder, file name, address, then notification details.
    const auto texts = [](const std::string& arguments) {
        // Anything but an array gives an empty list, which the size checks of the callers then
        // turn away. An item that is not a text becomes an empty one, so that those behind it keep
        // their places: ["a", 5, "c"] gives "a", "", "c".
        std::vector<std::string> list;
        const Json json = Json::TryParse(arguments);
        if (json.IsArray())
            for (const Json& item : json.AsArray())
                list.push_back(item.IsString() ? item.AsString() : std::string());
        return list;
    };
    DefineJson("SdkManager.setDownloadBBPkgListener", [](const std::string&) { return "true"; });
    DefineJson("SdkManager.startDownloadBBPkg", [this, texts](const std::string& arguments) -> std::string {
        const std::vector<std::string> list = texts(arguments);
        // The size is checked first, as the items are read by index. Folder and file name are both
        // joined to the persistent data path, so each must be a relative path that stays within
        // it.
        if (list.size() < 4 || !IsSafeRelativePath(list[1]) || !IsSafeRelativePath(list[2]))
            return "false";
        // Made by the first accepted start; until then, pausing and limiting do nothing. "true"
        // only says that the download was started: its progress, end or failure comes in
        // "NCallSetDownloadBBPkgState" messages.
        if (!_packageDownloads)
            _packageDownloads = New<AndroidPackageDownloads>(*this);
        _packageDownloads->Start(list[0], list[1], list[2], list[3]);
        return "true";
    });
    DefineJson("SdkManager.toggleDownloadBBPkg", [this, texts](const std::string& arguments) -> std::string {
        const std::vector<std::string> list = texts(arguments);
        // "2" pauses, the same number that a paused download reports as its status; any other text
        // resumes.
        if (_packageDownloads && list.size() >= 2)
            _packageDownloads->SetPaused(list[0], list[1] == "2");
        return "";
    });
    DefineJson("SdkManager.setDownloadBandWidthLimit", [this, texts](const std::string& arguments) -> std::string {
        const std::vector<std::string> list = texts(arguments);
        // In bytes per second. A text without a number reads as 0, which lifts the limit, as a
        // download is held back only by a limit above 0.
        if (_packageDownloads && list.size() >= 2)
            _packageDownloads->SetSpeedLimit(list[0], std::atoll(list[1].c_str()));
        return "";
    });
    DefineJson("SdkManager.cancelDownloadNotion", [](const std::string&) { return ""; });
}

void AndroidActivity::DefineDeviceMethods() {
    DefineJson("UtilsManager.getRotationSetting",
               [](const std::string&) { return SystemInfo::isAutoRotateOn ? "true" : "false"; });
    DefineJson("UtilsManager.getWifiInfo", [](const std::string&) { return "unknown:0:0"; });
    DefineJson("UtilsManager.getNetworkStatus", [](const std::string&) { return NetworkTypeNumber(); });
}

// The few system calls that the client makes by name. The activity stands in for its application and context, and the
// battery broadcast is its action's name.
void AndroidActivity::DefineSystemMethods() {
    // A view of a literal, which lasts as long as the program, so the methods below can keep it
    // after this function returns.
    constexpr std::string_view batteryChanged = "android.intent.action.BATTERY_CHANGED";
    staticFields["android.content.Intent.ACTION_BATTERY_CHANGED"] = std::string(batteryChanged);
    staticFields["android.widget.Toast.LENGTH_SHORT"] = "0";
    Define("getApplication", [this](const Arguments&) { return Any(Ref(this)); });
    Define("getApplicationContext", [this](const Arguments&) { return Any(Ref(this)); });
    // The action's name serves as both filter and broadcast: registering for it returns the name,
    // which getIntExtra then takes as argument 0. With "temperature" as argument 1 that gives
    // `batteryTemperature`, at first 250 for 25.0 degrees; any other pair gives the caller's
    // default, argument 2.
    Define("registerReceiver", [batteryChanged](const Arguments& arguments) {
        return TextAt(arguments, 1) == batteryChanged ? Any(std::string(batteryChanged)) : Any();
    });
    Define("getIntExtra", [this, batteryChanged](const Arguments& arguments) {
        const bool battery = TextAt(arguments, 0) == batteryChanged && TextAt(arguments, 1) == "temperature";
        return Any(battery ? batteryTemperature : At(arguments, 2).Get<int>());
    });
    // Runs the action at once, on the caller's thread, before the call returns. An argument that
    // holds no action is passed over.
    Define("runOnUiThread", [](const Arguments& arguments) {
        if (const auto run = At(arguments, 0).TryGet<Action>(); run && *run)
            (*run)();
        return Any();
    });
    Define("android.widget.Toast.makeText", [this](const Arguments& arguments) {
        // Recorded as soon as it is made, without waiting for a call that shows it.
        toasts.push_back(TextAt(arguments, 1));
        return Any();
    });
}

void AndroidActivity::Deliver(const std::string& message, const std::string& text) {
    // Without such an object, or when it does not take the message, the text is lost and only a
    // warning remains.
    const Ref<SceneObject> receiver = SceneObject::Find(_receiverName);
    if (!receiver || !receiver->SendMessage(message, text))
        Console::LogWarning(Format("The message {0} has no receiver on '{1}'", message, _receiverName));
}

} // namespace Vesk
