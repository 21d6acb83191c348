/*
 * Finds the current Android activity for each call and passes the call on to it. PCallByArgs calls
 * the named method directly, while PCallByJson goes through the activity's single "callByJson"
 * method and insists on a text as the answer. InitConfig makes no call but writes localised texts
 * into static fields.
 */
#include "core/android/BasePlatformSDKHelper.h"

#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "platform/device/AndroidActivity.h"
#include "platform/io/Binary.h"

namespace Vesk {
namespace {

Ref<AndroidActivity> Activity() {
    if (!AndroidActivity::currentActivity)
        ZLogger::Error("Create the Android player class failed ({0})", "there is no current activity");
    return AndroidActivity::currentActivity;
}

} // namespace

std::string BasePlatformSDKHelper::PCallByJson(const std::string& methodName, const std::string& argsJson) {
    if (const Ref<AndroidActivity> activity = Activity()) {
        const Any reply = activity->Call("callByJson", {methodName, argsJson});
        // A reply that is not a text throws, even when it is none. An empty result can thus mean a
        // missing activity or an empty answer, but not a reply of the wrong type.
        if (const std::optional<std::string> text = reply.TryGet<std::string>())
            return *text;
        throw DataError(Format("The Android side answered {0} with {1}, not a text", methodName, reply.TypeName()));
    }
    ZLogger::Error("Android can't call {0}\n{1}", methodName, argsJson);
    return {};
}

Any BasePlatformSDKHelper::PCallByArgs(const std::string& funname, const std::vector<Any>& args) {
    if (const Ref<AndroidActivity> activity = Activity())
        return activity->Call(funname, args);
    ZLogger::Error("Android can't call {0}", GetPCallByArgsInfo(funname, args));
    return {};
}

void BasePlatformSDKHelper::InitConfig() {
    // The first of each pair completes the field name, so "title" becomes com.wq3.Config.title.
    // The second is the key by which TPHelper finds the text.
    static constexpr std::pair<const char*, const char*> textKeys[] = {
        {"title", "Prompt"},
        {"retryLable", "Retry"},
        {"cancelLable", "Exit"},
        {"warningTitle", "Warning"},
        {"okLable", "Sure"},
        {"writeFailStr", "WriteFail"},
        {"explainFailStr", "ExplainFail"},
        {"initFailStr", "InitFail"},
        {"notSDCardStr", "NotSDCard"},
        {"netErrorStr", "NetError"},
        {"exceptionStr", "Exception"},
    };
    if (const Ref<AndroidActivity> activity = Activity())
        for (const auto& [field, key] : textKeys)
            activity->staticFields[Format("com.wq3.Config.{0}", field)] = TPHelper::I18NGetContent(key);
}

std::string BasePlatformSDKHelper::GetPCallByArgsInfo(const std::string& funname, const std::vector<Any>& args) {
    // The arguments follow the name on lines of their own; a call without arguments gives the name
    // alone.
    std::string info = funname;
    for (const Any& argument : args)
        info += "\n    par: " + argument.ToString();
    return info;
}

} // namespace Vesk
