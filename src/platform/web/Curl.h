#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace Vesk {

struct CurlCloser {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

using CurlHandle = std::unique_ptr<CURL, CurlCloser>;

/// A transfer with the rules that all of ours follow: http and https only, also after a redirect; certificates are
/// checked; no proxy or credentials are taken from the environment. Any thread may call it.
CurlHandle NewCurlHandle(const std::string& url);

} // namespace Vesk
