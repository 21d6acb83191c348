/*
 * Reads the duration and context on the calling thread and leaves the showing itself to a closure
 * queued for the UI thread.
 */
#include "diagnostics/statistics/JavaStringUtils.h"

#include "platform/device/AndroidActivity.h"

namespace Vesk {

void JavaStringUtils::ShowAsToast(const std::string& text, const Ref<AndroidActivity>& activity) {
    const Ref<AndroidActivity> shown = activity ? activity : AndroidActivity::currentActivity;
    if (!shown)
        return;
    const auto& fields = shown->staticFields;
    const auto duration = fields.find("android.widget.Toast.LENGTH_SHORT");
    const Any context = shown->Call("getApplicationContext", {});
    const std::string length = duration != fields.end() ? duration->second : "0";
    // The captures are copies and a counted reference, so the closure stays valid if it runs after
    // this method has returned.
    const Action show = [shown, context, text, length] {
        shown->Call("android.widget.Toast.makeText", {context, ToJavaString(text), length});
    };
    shown->Call("runOnUiThread", {show});
}

} // namespace Vesk
