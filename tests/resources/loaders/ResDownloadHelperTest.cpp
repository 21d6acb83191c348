/*
 * Starts two coroutines on one ResDownloadHelper and checks that each finds its own response there
 * when its wait ends.
 */
#include "resources/loaders/ResDownloadHelper.h"

#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/Text.h"
#include "support/DevServer.h"
#include "support/ResourceManager.h"
#include "support/Served.h"

#include <gmock/gmock.h>

namespace Vesk {

using namespace Testing;

TEST(ResDownloadHelperTest, TwoDownloadsAtOnceEachEndWithTheirOwnAnswer) {
    StartResourceManager({});
    DevServer server;
    const std::string first = server.Serve("first.txt", "first");
    const std::string second = server.Serve("second.txt", "second");
    int made = 0;
    // The first request made goes to "first.txt", a later one to "second.txt".
    const auto helper = New<ResDownloadHelper>([&] { return WebRequest::Get(made++ == 0 ? first : second); });
    std::vector<std::string> heard;
    const auto download = [&]() -> Routine {
        co_await helper->StartDownload();
        // Both downloads read the same member, so it is read straight after the wait, with no
        // suspension in between.
        heard.push_back(helper->uwr ? std::string(AsText(helper->uwr->data())) : "none");
    };
    BaseCoroutineHelper::Instance()->StartCoroutine(download());
    BaseCoroutineHelper::Instance()->StartCoroutine(download());
    RunUntilServed([&] { return heard.size() == 2; });
    // Either download may end first, so the order is left open.
    EXPECT_THAT(heard, testing::UnorderedElementsAre("first", "second"));
}

} // namespace Vesk
