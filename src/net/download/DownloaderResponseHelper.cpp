#include "net/download/DownloaderResponseHelper.h"

#include "platform/web/HttpStream.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Vesk {

std::string DownloaderResponseHelper::StatusName(int status) {
    static constexpr std::array<std::pair<int, const char*>, 41> names{{
        {100, "Continue"},
        {101, "SwitchingProtocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "NonAuthoritativeInformation"},
        {204, "NoContent"},
        {205, "ResetContent"},
        {206, "PartialContent"},
        {300, "MultipleChoices"},
        {301, "MovedPermanently"},
        {302, "Found"},
        {303, "SeeOther"},
        {304, "NotModified"},
        {305, "UseProxy"},
        {307, "TemporaryRedirect"},
        {308, "PermanentRedirect"},
        {400, "BadRequest"},
        {401, "Unauthorized"},
        {402, "PaymentRequired"},
        {403, "Forbidden"},
        {404, "NotFound"},
        {405, "MethodNotAllowed"},
        {406, "NotAcceptable"},
        {407, "ProxyAuthenticationRequired"},
        {408, "RequestTimeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "LengthRequired"},
        {412, "PreconditionFailed"},
        {413, "RequestEntityTooLarge"},
        {414, "RequestUriTooLong"},
        {415, "UnsupportedMediaType"},
        {416, "RequestedRangeNotSatisfiable"},
        {417, "ExpectationFailed"},
        {500, "InternalServerError"},
        {501, "NotImplemented"},
        {502, "BadGateway"},
        {503, "ServiceUnavailable"},
        {504, "GatewayTimeout"},
        {505, "HttpVersionNotSupported"},
    }};
    const auto found = std::ranges::find(names, status, &std::pair<int, const char*>::first);
    return found == names.end() ? std::to_string(status) : found->second;
}

std::string DownloaderResponseHelper::Info() const {
    if (!_response)
        return {};
    std::string text;
    for (const auto& [name, value] : _response->responseHeaders())
        text.append(name).append(":").append(value).append(", ");
    return text + "Status:" + StatusName(_response->status());
}

} // namespace Vesk
