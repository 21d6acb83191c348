#include "diagnostics/telemetry/LogRespondData.h"

#include "platform/object/Format.h"

namespace Vesk {

std::string LogRespondData::GetRespHeaderInfo(const Ref<WebRequest>& request) {
    if (!request)
        return {};
    try {
        std::string text;
        for (const auto& [name, value] : request->responseHeaders())
            text.append(name).append(":").append(value).append(", ");
        return text;
    } catch (const std::exception& error) {
        return Format("[LogRespondData] Headers op error ({0})", error.what());
    }
}

} // namespace Vesk
