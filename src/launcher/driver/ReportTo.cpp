#include "launcher/driver/ReportTo.h"

#include "core/logging/ZLogger.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

void ReportTo(const LogRespondData::SimLogRespond& sink, int code, const std::string& message) {
    // A copy, since the sink may replace itself.
    const LogRespondData::SimLogRespond call = sink;
    if (const auto error = GuardedCall(call, code, message))
        ZLogger::Error("[Update] the report sink failed on report {0}: {1}", code, *error);
}

} // namespace Vesk
