/*
 * Follows performance reports from the values that the game records to the requests that a local
 * collector receives. Some tests only build a report's address and read it back. The others drive
 * PerformanceManager from C++ or from a script, which passes the data to its PerfStatManager and
 * on to HttpUtils. The fixture points the statistics host at its own server, so a front or
 * reporter must be made after that. Requests finish while frames run, so a test waits for them
 * before it reads the server's records or the log.
 */
#include "diagnostics/statistics/PerfStatManager.h"

#include "diagnostics/statistics/FPSUtil.h"
#include "diagnostics/statistics/HttpUtils.h"
#include "diagnostics/statistics/PerformanceManager.h"
#include "diagnostics/telemetry/BaseTLog.h"
#include "platform/device/Settings.h"
#include "platform/device/Time.h"
#include "platform/io/Json.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;
using Testing::DevServer;
using Testing::LogCapture;

/// The fields of a query, decoded, in their order.
std::vector<std::pair<std::string, std::string>> Fields(std::string_view url) {
    // The text is split before it is decoded, so an escaped separator inside a value does not cut
    // it: "msg=a%26b" gives "msg" and "a&b". A vector keeps the order, and would keep a name that
    // came twice.
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& pair : Split(url.substr(url.find('?') + 1), '&')) {
        const size_t equals = pair.find('=');
        fields.emplace_back(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
    }
    return fields;
}

// The key must be the one that the fixture gives to the server, or the server refuses the reports
// made with this login.
Ref<StatisticsBasicData> Login(std::string userId, std::string roleId) {
    const Ref login = New<StatisticsBasicData>();
    login->Game = "qmvt";
    login->Platform = "android_cn";
    login->Server = "7";
    login->Version = "1.0";
    login->Key = "k3y";
    login->UserId = std::move(userId);
    login->RoleId = std::move(roleId);
    return login;
}

TEST(PerfStatManagerTest, EachValueIsEscapedOnceAndTheFlagSignsThePlainTexts) {
    const Ref manager = New<PerfStatManager>();
    manager->SetHostInfo("http://stats.test/perf_info", "http://stats.test/perf_event",
                         std::string(PerfStatManager::Query));
    // These characters would each change the meaning of an address if they got through unescaped:
    // '&' and '=' separate fields, and '#' ends the query.
    manager->SetStatisticsInfoData(Login("a&b=c #1\n", "角色 \"一\""));
    manager->AddEventData("Cutom", "say \"hi\"\\", "a&b c");
    manager->AddEventData("Cutom", "中文", "x\n\x01");

    const std::string url = manager->BuildUrl(manager->m_eventHost, manager->EsData->ToQuery("Cutom"), "1700000000");
    EXPECT_THAT(url, StartsWith("http://stats.test/perf_event?game=qmvt&platform=android_cn&server=7&time=1700000000"));
    EXPECT_EQ(url.find_first_of(" \n\"#"), url.npos) << url;
    const auto fields = Fields(url);
    std::vector<std::string> names;
    for (const auto& [name, value] : fields)
        names.push_back(name);
    EXPECT_THAT(names, ElementsAre("game", "platform", "server", "time", "version", "flag", "account_name", "role_id",
                                   "key", "value", "happend_time"));
    // The flag is the MD5 of time, version and key joined without a separator: "1700000000",
    // "1.0", "k3y".
    EXPECT_EQ(fields[5].second, BaseTLog::UpperMd5("17000000001.0k3y"));
    EXPECT_EQ(fields[6].second, "a&b=c #1\n");
    EXPECT_EQ(fields[7].second, "角色 \"一\"");
    EXPECT_EQ(fields[8].second, "Cutom");
    // The value is escaped in two layers, first as JSON and then once for the address. Decoding
    // the address must leave the JSON escapes as they are, and text outside ASCII stays unescaped
    // in the JSON.
    EXPECT_EQ(fields[9].second, R"({"say \"hi\"\\":"a&b c","中文":"x\n\u0001"})");
    const Json value = Json::Parse(fields[9].second);
    EXPECT_EQ(value["say \"hi\"\\"].AsString(), "a&b c");

    // A known group without data and an unknown group both give an empty object, so a caller needs
    // no check before sending.
    EXPECT_EQ(manager->EsData->ToText("Runtime"), "key=Runtime&value={}");
    EXPECT_EQ(manager->EsData->ToText("Unknown"), "key=Unknown&value={}");

    manager->FsData->Fps = 59.52381f;
    manager->FsData->AverageFps = 30;
    manager->FsData->Temperature = 31.5f;
    // 2^40 does not fit in 32 bits, so the figure shows that the kilobytes are kept and written at
    // full width.
    manager->FsData->AvailablePhysicalKB = 1ull << 40;
    manager->FsData->Msg = "a&b";
    EXPECT_EQ(manager->FsData->ToString(), "fps=59.52381&avg_fps=30&low_fps_cnt=0&ap=1099511627776&up=0&pup=0&ping=0"
                                           "&max_ping=0&avg_ping=0&temp=31.5&msg=a&b");
    // Only the query form escapes. ToString is the plain text, in which "a&b" stays as written.
    EXPECT_THAT(manager->FsData->ToQuery(), EndsWith("&msg=a%26b"));

    manager->m_eventHost.clear();
    EXPECT_EQ(manager->BuildUrl(manager->m_eventHost, "", "1"), "") << "nothing goes to an empty host";
}

TEST(PerfStatManagerTest, RefusesALongMessageByCharacters) {
    const LogCapture log;
    const Ref manager = New<PerfStatManager>();
    std::string hundred;
    // Each of these characters takes three bytes in UTF-8, so the text is 300 bytes long and still
    // within the limit of 100 characters.
    for (int k = 0; k < 100; ++k)
        hundred += "字";
    manager->SetMessage(hundred);
    EXPECT_EQ(manager->FsData->Msg, hundred);
    manager->SetMessage(hundred + "x");
    // A refused message leaves the previous one in place instead of being cut to fit.
    EXPECT_EQ(manager->FsData->Msg, hundred);
    EXPECT_EQ(log.Count("SetMessage error, content longer than 100: "), 1);
}

// Ten frames a second, measured on every frame or on every third: the rate is the game's either way.
TEST(PerformanceManagerTest, MeasuresEveryNthFrameOnly) {
    FPSUtil::Reset();
    const Ref front = New<PerformanceManager>();
    // The step must be at least one, as it says which frames are measured.
    EXPECT_THROW(front->Update(0), ArgumentError);
    for (const int step : {1, 3}) {
        // Each round starts a window at the current time, so the frames of the round before do not
        // count in it.
        front->Start(Time::realtimeSinceStartup());
        for (int frame = 0; frame < 60; ++frame) {
            StepFrames(1, 0.1f);
            // With a step of 3 a measurement comes every 0.3 s and has to stand for three frames:
            // two of them cover six frames in 0.6 s, which is 10 a second. Counted as single
            // frames they would give 3.33.
            front->Update(step);
        }
        EXPECT_NEAR(FPSUtil::Fps, 10.0, 0.05) << step;
    }
}

class StatisticsCollectorTest : public Test {
protected:
    void SetUp() override {
        std::string host = server.Url();
        // The setting takes the host and port alone, so the scheme in front and the slash at the
        // end are removed.
        host = host.substr(host.find("://") + 3);
        host.pop_back();
        Settings::Set("telemetry.statisticsHost", host);
        server.SetStatisticsKey("k3y");
    }

    std::vector<DevServer::Request> Reports(size_t count) {
        // Waiting for the pending count as well lets the answers be handled, so their log lines
        // and callbacks are there when this returns. The result can hold more than `count`
        // requests, which is why callers compare the size exactly.
        RunUntil([&] { return server.Requests("/perf_").size() >= count && HttpUtils::PendingCount() == 0; });
        return server.Requests("/perf_");
    }

    // Members are destroyed in reverse order: the script goes first, then the log capture, and the
    // server last.
    DevServer server;
    LogCapture log;
    Testing::Script script;
};

TEST_F(StatisticsCollectorTest, AScriptLogsInAndSendsStatistics) {
    script.Run(R"(
        front = native.PerformanceManager()
        front:Login("qmvt", "android_cn", "7", "角色 \"一\"", "user&1 #2", "k3y", "1.0")
        front:SetPing(40)
        front:SetPing(61)
        front:SendInfoData()
        front:SendInfoData()
        front:RecordCustomInfo('he said "hi" & left', "中文 值")
        front:RecordRuntimeQuality("map 1", "3", "2")
    )");
    const auto reports = Reports(4);
    ASSERT_EQ(reports.size(), 4u);
    // The logger drops repeats of a line, so the four answers may show as one.
    EXPECT_GE(log.Count("PerfStaticManager CommitData success: ok"), 1);
    EXPECT_EQ(log.Count("CommitData failure"), 0);

    // The requests run side by side, so they are told apart by their contents.
    std::vector<std::string> pings;
    std::map<std::string, std::string> events;
    for (const DevServer::Request& report : reports) {
        const auto& fields = report.fields;
        EXPECT_EQ(fields.at("account_name"), "user&1 #2");
        EXPECT_EQ(fields.at("role_id"), "角色 \"一\"");
        // The login's key goes into the flag and must not travel as a field of its own.
        EXPECT_FALSE(fields.contains("Key"));
        // Custom and runtime events share one path and are told apart by their key, while the
        // periodic figures go to the other path.
        if (report.path == "/perf_event") {
            events[fields.at("key")] = fields.at("value");
            continue;
        }
        EXPECT_EQ(report.path, "/perf_info");
        EXPECT_EQ(fields.at("msg"), "tqzo_1");
        EXPECT_EQ(fields.at("temp"), "-1");
        pings.push_back(fields.at("ping") + " " + fields.at("avg_ping") + " " + fields.at("max_ping"));
    }
    // The first report averages 40 and 61 to 50 and then resets the ping statistics. The second
    // one has only the last ping left, with an average and maximum of 0.
    EXPECT_THAT(pings, UnorderedElementsAre("61 50 61", "61 0 0")) << "the last ping stays";
    ASSERT_TRUE(events.contains("Cutom"));
    EXPECT_EQ(Json::Parse(events["Cutom"])["he said \"hi\" & left"].AsString(), "中文 值");
    EXPECT_EQ(events["Runtime"], R"({"Map":"map 1","ChangeQuality":"3","LowFpsTimes":"2"})");
    // An event's pairs are removed after sending, so the next event of that group does not repeat
    // them.
    EXPECT_TRUE(script.Run("return next(front._perfStatManager.EsData.Value.Cutom)").IsNone())
        << "sent pairs are cleared";
    EXPECT_TRUE(script.Run("return native.typeof(front._perfStatManager.PingStaticManager) == native.PingStaticManager")
                    .Get<bool>());
}

/// A script's log callback that raises stops neither a report nor the clearing after it; its text reaches the console.
TEST_F(StatisticsCollectorTest, ALogCallbackThatRaisesStopsNoReport) {
    for (const std::string hook : {"ActionDebug", "ActionError"}) {
        // The server lives through both rounds, so the first round's reports would count in the
        // second.
        server.ClearRequests();
        script.Set("hook", hook);
        script.Run(R"(
            front = native.PerformanceManager()
            front:Login("qmvt", "android_cn", "7", "1", "2", "k3y", "1.0")
            native.Logger[hook] = function(text) error("the hook broke on " .. text:sub(1, 24)) end
            front:SetPing(40)
            front:SendInfoData()
            front:RecordCustomInfo("k", "v")
            front._perfStatManager:SetMessage(string.rep("x", 101))
        )");
        EXPECT_EQ(Reports(2).size(), 2u) << hook;
        // A maximum of 0 shows that the reset after the send still ran, although the log callback
        // raised on the way.
        EXPECT_EQ(script.Run("return front._perfStatManager.PingStaticManager:GetMaxPing()").Get<int>(), 0) << hook;
        EXPECT_TRUE(script.Run("return next(front._perfStatManager.EsData.Value.Cutom)").IsNone()) << hook;
        // Each hook sees another kind of line: the debug hook gets the address being sent, the
        // error hook the refusal of the message of 101 characters.
        const std::string logged = hook == "ActionDebug" ? "http://" : "SetMessage error, content longer than 100: ";
        EXPECT_GE(log.Count(logged), 1) << hook;
        EXPECT_GE(log.Count("the log callback failed: "), 1) << hook;
        // The hook belongs to the shared logger and would still raise in the next round.
        script.Run("native.Logger[hook] = nil");
    }
}

/// An address that is no template of the report's values is refused by name where it is set, and the reports keep
/// the endpoints they had; one written straight into the field is named by the report that cannot be made of it.
TEST_F(StatisticsCollectorTest, AnAddressThatIsNoTemplateIsRefusedByName) {
    // An opening brace without its end, a placeholder whose number is beyond the report's values,
    // and a closing brace on its own.
    for (const std::string bad : {"http://stats.test/{", "http://stats.test/{12}", "http://stats.test/}"}) {
        server.ClearRequests();
        const Ref manager = New<PerfStatManager>();
        manager->Init();
        manager->SetStatisticsInfoData(Login("1", "2"));
        const std::string kept = manager->m_eventHost;
        EXPECT_THAT([&] { manager->SetHostInfo(bad, bad, ""); },
                    ThrowsMessage<ArgumentError>(HasSubstr("'" + bad + "' is no template")))
            << bad;
        // The address is checked before anything is stored, so a refusal leaves the old endpoint
        // whole, and the event sent next still arrives.
        EXPECT_EQ(manager->m_eventHost, kept) << bad;
        manager->AddEventData("Cutom", "k", "v");
        manager->SendEvent("Cutom", "1700000000");
        EXPECT_EQ(Reports(1).size(), 1u) << bad;

        // Writing the field passes by the check in SetHostInfo, so the error comes only when the
        // address is built.
        manager->m_infoHost = bad;
        EXPECT_THAT([&] { manager->SendInfo("1700000000"); },
                    ThrowsMessage<ArgumentError>(HasSubstr("'" + bad + "' is no template")))
            << bad;
    }
}

TEST_F(StatisticsCollectorTest, AWrongKeyIsRefusedByTheCollector) {
    const Ref front = New<PerformanceManager>();
    front->Login("qmvt", "android_cn", "7", "1", "2", "not the key", "1.0");
    front->RecordCustomInfo("k", "v");
    // The wait is needed for the log line below, which is written when the answer arrives.
    Reports(1);
    EXPECT_EQ(log.Count("PerfStaticManager CommitData failure: Forbidden"), 1);

    // The setting is read when a front is made, so a new one is needed to see the empty host.
    // Without a host no request is even queued.
    Settings::Set("telemetry.statisticsHost", "");
    const Ref offline = New<PerformanceManager>();
    offline->SendInfoData();
    EXPECT_EQ(HttpUtils::PendingCount(), 0u);
}

/// A log callback that drops the front's reporter while it sends leaves the report to finish, and the front refusing.
TEST_F(StatisticsCollectorTest, ALogCallbackThatDropsTheReporterLetsItsReportFinish) {
    const char* const sends[] = {"front:SendInfoData()", "front:RecordCustomInfo('k', 'v')",
                                 "front:RecordRuntimeQuality('m', '1', '0')", "front:RecordLightTestData('2')"};
    for (const char* send : sends) {
        server.ClearRequests();
        // The debug callback runs in the middle of a send and removes the front's reference to its
        // reporter. The two collections then take what the script side no longer holds, the second
        // freeing what the first only finalized. The send can finish only if the running call
        // keeps the reporter alive itself.
        script.Run(R"(
            front = native.PerformanceManager()
            front:Login("qmvt", "android_cn", "7", "1", "2", "k3y", "1.0")
            native.Logger.ActionDebug = function()
                front._perfStatManager = nil
                collectgarbage()
                collectgarbage()
            end
        )");
        script.Run(send);
        script.Run("native.Logger.ActionDebug = nil");
        EXPECT_EQ(Reports(1).size(), 1u) << send;
        EXPECT_EQ(log.Count("CommitData failure"), 0) << send;
        // Once the reporter is gone, the same call must raise an error that names what is missing.
        script.Run(std::string("check.fails('A reference to PerfStatManager is none', function() ") + send + " end)");
    }
}

/// Each answer reaches one of its request's callbacks once, also when another's raises; the quit, which aborts what is
/// still under way, reaches none and logs no failure for it.
TEST_F(StatisticsCollectorTest, EachAnswerReachesItsCallbackOnceAndTheQuitNone) {
    server.SetFault("/missing", "404");
    server.SetFault("/never", "silent");
    std::vector<std::string> calls;
    // The callbacks run long after this returns, so they copy the path and the flag. Only `calls`
    // is held by reference, and it outlives them because the quit ends the last request within the
    // test.
    const auto get = [&](const std::string& path, bool raises) {
        HttpUtils::Get(
            server.Url(path),
            [&calls, path, raises](const std::string& body) {
                calls.push_back(path + " " + body);
                if (raises)
                    throw Error("the callback broke");
            },
            [&calls, path, raises](int status) {
                calls.push_back(path + " " + std::to_string(status));
                if (raises)
                    throw Error("the callback broke");
            });
    };
    const std::pair<std::string, bool> requests[] = {
        {"missing", true}, {"missing", false}, {"telemetry/a", true}, {"telemetry/b", false}, {"never", false}};
    for (const auto& [path, raises] : requests)
        get(path, raises);
    // Four of the five requests get an answer, and the silent one stays pending until the quit.
    RunUntil([&] { return calls.size() >= 4 && HttpUtils::PendingCount() == 1; });
    // The extra frames give a second call time to show, for instance an error callback run because
    // the success callback raised.
    StepFrames(2);
    EXPECT_THAT(calls, UnorderedElementsAre("missing 404", "missing 404", "telemetry/a ok", "telemetry/b ok"));
    EXPECT_EQ(log.Count("the callback broke"), 2);

    FrameLoop::Quit();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(HttpUtils::PendingCount(), 0u);
    EXPECT_EQ(log.Count("Http Error"), 0);
    EXPECT_EQ(log.Count("Request aborted"), 0);
}

/// A collector that takes the requests and never answers holds a connection for at most the first few of them; the
/// others wait their turn, the oldest dropped beyond a limit, and the quit ends them all without a callback.
TEST_F(StatisticsCollectorTest, ACollectorThatNeverAnswersHoldsOnlyAFewConnections) {
    server.SetFault("/never", "silent");
    int calls = 0;
    // Three more than can be under way and waiting together, so exactly three must be dropped.
    const size_t sent = HttpUtils::MostUnderWay + HttpUtils::MostWaiting + 3;
    for (size_t i = 0; i < sent; ++i)
        HttpUtils::Get(
            server.Url("never?" + std::to_string(i)), [&](const std::string&) { ++calls; }, [&](int) { ++calls; });
    RunUntil([&] { return server.Requests("/never").size() >= HttpUtils::MostUnderWay; });
    // Further frames would let a request beyond the limit reach the server, if one were started.
    StepFrames(5);
    EXPECT_EQ(server.Requests("/never").size(), HttpUtils::MostUnderWay);
    // Dropped requests leave the pending count at once, so it stops at the sum of both limits.
    EXPECT_EQ(HttpUtils::PendingCount(), HttpUtils::MostUnderWay + HttpUtils::MostWaiting);
    EXPECT_EQ(log.Count("Dropped unsent"), 3);

    FrameLoop::Quit();
    EXPECT_EQ(HttpUtils::PendingCount(), 0u);
    // Neither a dropped request nor one ended by the quit reports to its caller.
    EXPECT_EQ(calls, 0);
}

/// Nothing needs more of a collector's answer than a few words, and one that sends without end would fill the memory
/// before the time-out: an answer beyond the limit fails as one that did not come whole.
TEST_F(StatisticsCollectorTest, AnAnswerBeyondTheLimitIsRefused) {
    std::vector<size_t> answered;
    // One answer exactly at the limit and one a byte longer, to fix the boundary.
    for (const int64_t size : {HttpUtils::MostAnswerBytes, HttpUtils::MostAnswerBytes + 1})
        HttpUtils::Get(
            server.Serve(std::to_string(size), std::string(size, 'x')),
            [&](const std::string& body) { answered.push_back(body.size()); }, [&](int) { answered.push_back(0); });
    RunUntil([&] { return HttpUtils::PendingCount() == 0; });
    StepFrames(2);
    // The refused answer runs neither callback: the error callback would have added a 0 to the
    // list.
    EXPECT_THAT(answered, ElementsAre(HttpUtils::MostAnswerBytes));
    EXPECT_EQ(log.Count(Format("longer than {0} bytes", HttpUtils::MostAnswerBytes)), 1);
}

} // namespace
} // namespace Vesk
