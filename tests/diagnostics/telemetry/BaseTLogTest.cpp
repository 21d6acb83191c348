#include "diagnostics/telemetry/BaseTLog.h"

#include "platform/device/Clock.h"
#include "platform/device/Settings.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;
using Testing::DevServer;

TEST(BaseTLogTest, PostsErrorLinesAsSignedForms) {
    EXPECT_EQ(BaseTLog::GenFlag(1'700'000'000, "1.0", "abcde12345"), BaseTLog::UpperMd5("17000000001.0abcde12345"));
    EXPECT_THAT(BaseTLog::GenFlag(1, "1.0", "k"), MatchesRegex("[0-9A-F]{32}"));

    DevServer server;
    BaseTLog::BaseTLogCallBack("nobody listens", LogLevel::ERROR);
    std::string host = server.Url();
    Settings::Set("telemetry.errorLogHost", host.substr(7, host.size() - 8));
    Settings::Set("telemetry.errorLogKey", "abcde12345");
    for (const LogLevel level : {LogLevel::DEBUG, LogLevel::INFO, LogLevel::WARNING, LogLevel::EXCEPT})
        BaseTLog::BaseTLogCallBack("ignored", level);
    BaseTLog::BaseTLogCallBack("背包 已满 & more", LogLevel::ERROR);
    BaseTLog::BaseTLogCallBack("second", LogLevel::CRITICAL);
    RunUntil([&] { return server.Requests("/error_log").size() >= 2; });
    StepFrames(3);

    const auto posts = server.Requests("/error_log");
    ASSERT_EQ(posts.size(), 2u);
    std::vector<std::string> texts;
    for (const auto& post : posts) {
        const auto& fields = post.fields;
        texts.push_back(fields.at("error_msg"));
        EXPECT_EQ(fields.at("time"), fields.at("happend_time"));
        EXPECT_EQ(fields.at("flag"), BaseTLog::UpperMd5(fields.at("time") + "1.0abcde12345"));
        EXPECT_EQ(fields.at("game"), "qmvt");
        EXPECT_THAT(fields.at("Screen"), MatchesRegex("[0-9]+\\*[0-9]+"));
    }
    EXPECT_THAT(texts, UnorderedElementsAre("%E8%83%8C%E5%8C%85%20%E5%B7%B2%E6%BB%A1%20%26%20more", "second"));
}

} // namespace
} // namespace Vesk
