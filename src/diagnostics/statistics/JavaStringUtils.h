#pragma once

#include "platform/object/Object.h"

#include <string>

namespace Vesk {

class AndroidActivity;

/// Text helpers for the Android side. Its strings arrive in the client as UTF-8 already, so the conversions copy.
class SCRIPT_CLASS("PerformanceStatic") JavaStringUtils {
public:
    static std::string ToJavaString(const std::string& text) { return text; }
    static std::string ToCString(const std::string& javaString) { return javaString; }
    /// A short toast on the Android UI thread; without an activity, on the current one. Nothing without an Android
    /// side.
    static void ShowAsToast(const std::string& text, const Ref<AndroidActivity>& activity = {});
};

} // namespace Vesk
