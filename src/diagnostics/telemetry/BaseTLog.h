#pragma once

#include "core/logging/LogLevel.h"
#include "platform/object/Marks.h"

#include <cstdint>
#include <string>

namespace Vesk {

/// A second log sink, for the maker's error-log endpoint: every ERROR and CRITICAL line is posted as a signed form,
/// sent and forgotten. It has the shape of a logger callback; nothing registers it by itself. Lines of other threads
/// are posted from the main thread in a later frame.
///
/// The endpoint is the address of the setting "telemetry.errorLogHost" (`ReportPost::EndpointBase`) + "/error_log?",
/// signed with the setting "telemetry.errorLogKey". While the host is empty nothing is posted.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BaseTLog {
public:
    static inline std::string _version = "1.0";

    /// The sink. EXCEPT, WARNING and the lower levels are ignored.
    PATCHABLE static void BaseTLogCallBack(const std::string& msg, LogLevel level);
    /// The MD5 digest of the decimal time, the version and the key, in 32 upper-case hexadecimal digits.
    PATCHABLE static std::string GenFlag(int64_t time, const std::string& version, const std::string& key);

    /// The MD5 digest of a text, in upper-case hexadecimal digits: how every report of the maker is signed.
    NO_SCRIPT static std::string UpperMd5(std::string_view text);

    /// The configured endpoint, or "" without a host.
    NO_SCRIPT static std::string GetConfiguredURL();

private:
    /// On the main thread: the form of a line logged at `time`, in seconds since 1970.
    static void Post(const std::string& msg, int64_t time);
};

} // namespace Vesk
