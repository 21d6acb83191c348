#include "platform/web/Curl.h"

#include "platform/device/Settings.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/web/Uri.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Vesk {

CurlHandle NewCurlHandle(const std::string& url) {
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);

    CurlHandle handle(curl_easy_init());
    CURL* curl = handle.get();
    // Blanks and other bytes that no address may hold are escaped; what is escaped already stays.
    curl_easy_setopt(curl, CURLOPT_URL, EscapeUri(url).c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // What was asked for over https, a form's password or a query's token, does not follow a redirect into the clear.
    const bool isSecure = EqualsIgnoringCase(std::string_view(url).substr(0, 8), "https://");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, isSecure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Otherwise closing a transfer waits for its name look-up.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    if (const std::string authorities = Settings::GetString("web.certificateFile"); !authorities.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, authorities.c_str());
    return handle;
}

namespace {

curl_socket_t OpenSocket(CurlErrorText* words, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t opened = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (opened == CURL_SOCKET_BAD)
        words->socketError = errno;
    return opened;
}

} // namespace

void KeepCurlErrors(CURL* handle, CurlErrorText& words) {
    words = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, words.words.data());
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, &words);
}

std::string CurlFailure(CURLcode result, const CurlErrorText& words) {
    const std::string_view own(words.words.data(), strnlen(words.words.data(), words.words.size()));
    std::string failure = own.empty() ? curl_easy_strerror(result) : std::string(Trim(own));
    // The library takes a socket that could not be had for a server that could not be reached.
    if (result == CURLE_COULDNT_CONNECT && words.socketError != 0)
        failure.append(" (").append(std::strerror(words.socketError)).append(")");
    if (result == CURLE_UNSUPPORTED_PROTOCOL)
        failure = "Only http and https are taken, and after a redirect from https only https (" + failure + ")";
    return failure;
}

std::string BodyLengthFault(const std::vector<std::pair<std::string, std::string>>& headers, int status,
                            int64_t received) {
    // These answers have no body whatever their length says, and a chunked body carries its own lengths.
    const bool hasNoBody = status < 200 || status == 204 || status == 304;
    const auto isChunked = [](const auto& header) { return EqualsIgnoringCase(header.first, "Transfer-Encoding"); };
    if (hasNoBody || std::ranges::any_of(headers, isChunked))
        return {};
    for (const auto& [name, value] : headers) {
        if (!EqualsIgnoringCase(name, "Content-Length"))
            continue;
        const bool isCount = !value.empty() && value.find_first_not_of("0123456789") == value.npos;
        const std::optional<int64_t> length = isCount ? ParseInt64(value) : std::nullopt;
        if (!length)
            return Format("The answer's Content-Length \"{0}\" is no count of bytes", value);
        if (*length != received)
            return Format("The answer's body has {0} bytes, but its Content-Length is {1}", received, *length);
    }
    return {};
}

} // namespace Vesk
