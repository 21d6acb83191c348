#pragma once

#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vesk {

struct CurlCloser {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

using CurlHandle = std::unique_ptr<CURL, CurlCloser>;

/// A transfer with the rules that all of ours follow: http and https only, also after a redirect, and only https after
/// a redirect of an https address; certificates are checked; no proxy or credentials are taken from the environment.
/// Any thread may call it.
CurlHandle NewCurlHandle(const std::string& url);

/// Where a transfer's handle writes what went wrong in the library's own words, and the system's error when it could
/// not have a socket; it must outlive the handle.
struct CurlErrorText {
    std::array<char, CURL_ERROR_SIZE> words{};
    int socketError = 0;
};

/// Lets `handle` write its failures into `words`, which it clears.
void KeepCurlErrors(CURL* handle, CurlErrorText& words);

/// Why a transfer failed: the library's own words when it left some, which name the cause ("Illegal or missing
/// hexadecimal sequence in chunked-encoding"), else the code's general text ("Failure when receiving data"); and why no
/// socket could be had, when that is why no connection came ("Too many open files"); and which of our rules refused
/// the scheme of an address or of a redirect.
std::string CurlFailure(CURLcode result, const CurlErrorText& words);

/// Why a body that ended without a transfer error is still not whole: a Content-Length that is no count of bytes, or
/// that differs from the `received` bytes of a body. The library itself lets both pass: a length too large for its
/// numbers counts as none, and of two lengths it believes the last. Empty when the body is whole or has no length.
std::string BodyLengthFault(const std::vector<std::pair<std::string, std::string>>& headers, int status,
                            int64_t received);

} // namespace Vesk
