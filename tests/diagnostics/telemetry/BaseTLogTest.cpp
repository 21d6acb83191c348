#include "diagnostics/telemetry/BaseTLog.h"

#include "core/logging/BaseLogger.h"
#include "core/logging/ZLogger.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "diagnostics/telemetry/ReportPost.h"
#include "platform/device/Clock.h"
#include "platform/device/Settings.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"
#include "platform/web/HttpTransfer.h"
#include "support/DevServer.h"

#include <gmock/gmock.h>

#include <functional>
#include <thread>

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
    BaseTLog::BaseTLogCallBack("second http://user:hunter2@cdn.test/a", LogLevel::CRITICAL);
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
    EXPECT_THAT(texts, UnorderedElementsAre("%E8%83%8C%E5%8C%85%20%E5%B7%B2%E6%BB%A1%20%26%20more",
                                            "second%20http%3A%2F%2F%2A%2A%2A%40cdn.test%2Fa"));
}

// A collector that takes the post and never answers holds no report past the reports' time limit, whichever sink sent
// it: the frames that poll them stay cheap, and nothing is left under way for the quit.
TEST(BaseTLogTest, ReportsToACollectorThatNeverAnswersEndAtTheTimeLimit) {
    DevServer server;
    server.SetFault("*", "silent");
    std::string host = server.Url();
    host = host.substr(7, host.size() - 8);
    const struct {
        const char* name;
        std::function<void()> send;
    } senders[] = {
        {"error log", [] { BaseTLog::BaseTLogCallBack("nobody answers", LogLevel::ERROR); }},
        {"monitoring", [] { ApmSystem::Send(1002, "nobody answers"); }},
    };
    Settings::Set("telemetry.errorLogHost", host);
    Settings::Set("telemetry.apmHost", host);
    Settings::Set("telemetry.apmKey", "0123456789abcdef0");
    for (const auto& sender : senders) {
        sender.send();
        RunUntil([&] { return server.Requests().size() == 1; });
        EXPECT_EQ(HttpTransfer::WaitingCount(), 1) << sender.name;
        StepFrames(1, ReportPost::TimeLimit + 1);
        StepFrames(1);
        EXPECT_EQ(HttpTransfer::WaitingCount(), 0) << sender.name;
        EXPECT_EQ(ReportPost::PendingCount(), 0u) << sender.name;
        server.ClearRequests();
    }
    Settings::Set("telemetry.errorLogHost", "");
    Settings::Set("telemetry.apmKey", "");
}

/// However many error lines come, at most a few posts are under way at once: the rest wait their turn, and reach a
/// collector that answers, or one that never does once the earlier posts have ended at the time limit.
TEST(BaseTLogTest, ManyReportsTakeTurnsForAFewConnections) {
    for (const bool answers : {true, false}) {
        DevServer server;
        if (!answers)
            server.SetFault("*", "silent");
        std::string host = server.Url();
        Settings::Set("telemetry.errorLogHost", host.substr(7, host.size() - 8));
        const size_t count = 2 * ReportPost::MostUnderWay + 5;
        for (size_t i = 0; i < count; ++i)
            BaseTLog::BaseTLogCallBack("line " + std::to_string(i), LogLevel::ERROR);
        StepFrames(2);
        EXPECT_LE(HttpTransfer::WaitingCount(), static_cast<int>(ReportPost::MostUnderWay)) << answers;
        if (answers) {
            RunUntil([&] { return server.Requests("/error_log").size() == count && ReportPost::PendingCount() == 0; });
            continue;
        }
        RunUntil([&] { return server.Requests("/error_log").size() == ReportPost::MostUnderWay; });
        StepFrames(1, ReportPost::TimeLimit + 1);
        RunUntil([&] { return server.Requests("/error_log").size() == 2 * ReportPost::MostUnderWay; });
        EXPECT_EQ(ReportPost::PendingCount(), count - ReportPost::MostUnderWay);
        FrameLoop::Quit();
        EXPECT_EQ(ReportPost::PendingCount(), 0u);
    }
    Settings::Set("telemetry.errorLogHost", "");
}

/// Registered as a log sink, the error-log report hears workers' lines too: they are posted from the main thread.
TEST(BaseTLogThreadTest, WorkersLinesArePostedFromTheMainThread) {
    DevServer server;
    std::string host = server.Url();
    Settings::Set("telemetry.errorLogHost", host.substr(7, host.size() - 8));
    BaseLogger::RegisterLogMsgCallBack(BaseTLog::BaseTLogCallBack);
    constexpr int Threads = 4, Lines = 50;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < Threads; ++t)
            workers.emplace_back([t] {
                for (int i = 0; i < Lines; ++i)
                    ZLogger::Error("worker {0} line {1}", t, i);
            });
        for (int frame = 0; frame < 20; ++frame)
            StepFrames(1);
    }
    BaseLogger::UnRegisterLogMsgCallBack(BaseTLog::BaseTLogCallBack);
    RunUntil(
        [&] { return server.Requests("/error_log").size() == Threads * Lines && ReportPost::PendingCount() == 0; });
    Settings::Set("telemetry.errorLogHost", "");
}

} // namespace
} // namespace Vesk
