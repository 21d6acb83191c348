#pragma once

#include "platform/object/Any.h"

namespace Vesk {

/// Makes the calls to the Android activity. Without one, each logs an error and gives "" or none.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BasePlatformSDKHelper {
public:
    static std::string PCallByJson(const std::string& methodName, const std::string& argsJson);
    static Any PCallByArgs(const std::string& funname, const std::vector<Any>& args);

    /// Hands the Android side the localised texts of its own dialogs.
    static void InitConfig();

    /// A call as the error line shows it.
    static std::string GetPCallByArgsInfo(const std::string& funname, const std::vector<Any>& args);
};

} // namespace Vesk
