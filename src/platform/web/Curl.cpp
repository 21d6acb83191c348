#include "platform/web/Curl.h"

#include "platform/device/Settings.h"
#include "platform/web/Uri.h"

namespace Vesk {

CurlHandle NewCurlHandle(const std::string& url) {
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);

    CurlHandle handle(curl_easy_init());
    CURL* curl = handle.get();
    // Blanks and other bytes that no address may hold are escaped; what is escaped already stays.
    curl_easy_setopt(curl, CURLOPT_URL, EscapeUri(url).c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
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

} // namespace Vesk
