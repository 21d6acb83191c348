/*
 * Checks how an address is escaped on its way into a curl handle, and how a failed connection is
 * put into words. The second test runs the same refused transfer twice, with and without
 * descriptors to spare, so that only the shortage can account for the difference between the two
 * texts.
 */
#include "platform/web/Curl.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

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
        // The text belongs to the handle, so it is compared while the handle still lives.
        curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &url);
        EXPECT_STREQ(url, sent) << given;
    }
}

/// Runs one transfer to completion, with no descriptor to spare while `isStarved`, and gives why it failed.
std::string FailureOf(const std::string& url, bool isStarved) {
    const CurlHandle handle = NewCurlHandle(url);
    CurlErrorText words;
    KeepCurlErrors(handle.get(), words);
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, handle.get());
    rlimit before{};
    getrlimit(RLIMIT_NOFILE, &before);
    if (isStarved) {
        // POSIX gives out the lowest free number, and the soft limit is one above the highest
        // number allowed. If 7 comes back here, 0 to 6 are taken, and a limit of 7 refuses the
        // next descriptor with EMFILE.
        const int lowestFree = open("/dev/null", O_RDONLY);
        close(lowestFree);
        rlimit starved = before;
        starved.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &starved);
    }
    CURLcode result = CURLE_OK;
    for (int running = 1; running > 0;) {
        curl_multi_perform(multi, &running);
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
    }
    // The limit holds for the whole process, so it is put back before anything later needs a
    // descriptor.
    setrlimit(RLIMIT_NOFILE, &before);
    curl_multi_remove_handle(multi, handle.get());
    curl_multi_cleanup(multi);
    return result == CURLE_OK ? "" : CurlFailure(result, words);
}

TEST(CurlTest, AConnectionWithoutASocketSaysWhyThereWasNone) {
    // Port 1 of the loopback address refuses: the library says "Couldn't connect" both times.
    const std::string refused = FailureOf("http://127.0.0.1:1/", false);
    EXPECT_NE(refused.find("connect"), refused.npos) << refused;
    EXPECT_EQ(refused.find("Too many open files"), refused.npos) << refused;
    const std::string starved = FailureOf("http://127.0.0.1:1/", true);
    EXPECT_NE(starved.find("(Too many open files)"), starved.npos) << starved;
}

} // namespace
} // namespace Vesk
