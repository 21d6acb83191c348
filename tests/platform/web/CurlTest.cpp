#include "platform/web/Curl.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(CurlTest, AnAddressIsEscapedOnceAndALoneEscapeMarkToo) {
    struct Case {
        const char* given;
        const char* sent;
    };
    for (const auto& [given, sent] :
         {Case{"http://h/a b?q=[1]&r#f", "http://h/a%20b?q=[1]&r#f"}, Case{"http://h/a%20b", "http://h/a%20b"},
          Case{"http://h/100%.txt", "http://h/100%25.txt"}}) {
        const CurlHandle handle = NewCurlHandle(given);
        char* url = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &url);
        EXPECT_STREQ(url, sent) << given;
    }
}

} // namespace
} // namespace Vesk
