#include "diagnostics/telemetry/ApmSystem.h"

#include "core/device/DeviceInfo.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "diagnostics/statistics/PerfStatManager.h"
#include "diagnostics/telemetry/ApmSystemHelper.h"
#include "diagnostics/telemetry/BaseTLog.h"
#include "diagnostics/telemetry/LogRespondData.h"
#include "diagnostics/telemetry/ReportPost.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/Time.h"
#include "platform/io/File.h"
#include "platform/net/Resolver.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"
#include "platform/tasks/Workers.h"
#include "support/DevServer.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "support/Telemetry.h"

#include <gmock/gmock.h>

#include <thread>

namespace Vesk {
namespace {

using namespace testing;
using Testing::DevServer;

/// The collector's view: each report as its code and message, in no particular order, since posts run side by side.
class ApmSystemTest : public Test {
protected:
    void SetUp() override {
        Testing::DrainReportPool();
        std::string host = server.Url();
        host = host.substr(host.find("://") + 3);
        host.pop_back();
        Settings::Set("telemetry.apmHost", host);
        Settings::Set("telemetry.apmKey", "0123456789abcdef0");
        lookUps = 0;
        Resolver::Replace([](const std::string& host) {
            ++lookUps;
            return host == "cdn.test" ? std::vector{*IpAddress::Parse("10.0.0.7")} : std::vector<IpAddress>{};
        });
    }
    void TearDown() override {
        // Lines still in the pool drain unsent, rather than as posts to a collector that is gone under a later test.
        Settings::Set("telemetry.apmKey", "");
        Resolver::Replace(nullptr);
        ApmSystemHelper::SetMsgFilterEx(nullptr);
        ApmSystemHelper::InitMsgFilterData();
        Testing::RestartLogger();
    }

    std::vector<DevServer::Request> Reports() const { return server.Requests("/api/apm/0123456789abcdef0"); }

    std::vector<std::string> Collected(size_t count, float secondsPerFrame = 0) {
        RunUntil([&] { return Reports().size() >= count; }, secondsPerFrame);
        std::vector<std::string> texts;
        for (const DevServer::Request& report : Reports())
            texts.push_back(report.fields.at("code") + " " +
                            (report.fields.contains("code_msg") ? report.fields.at("code_msg") : ""));
        return texts;
    }

    DevServer server;
    static inline std::atomic<int> lookUps = 0;
};

TEST_F(ApmSystemTest, PostsTheFormAndNothingWithoutAnEndpoint) {
    Settings::Set("telemetry.apmKey", "");
    ApmSystem::Send(1002, "not configured");
    EXPECT_EQ(ApmSystem::GetConfiguredURL(), "");
    Settings::Set("telemetry.apmKey", "0123456789abcdef0");

    const std::string log = Application::persistentDataPath() + "/log/a.txt";
    WriteFileAtomically(log, AsBytes(std::string_view("line one\n")));
    ApmSystem::gameVersion = "1.2.3(45)";
    ApmSystem::SetServerID(7);
    ApmSystem::SetUID("u9");
    ApmSystem::SendLogFile(log);

    ASSERT_THAT(Collected(1), ElementsAre("5002 "));
    const DevServer::Request report = Reports()[0];
    EXPECT_EQ(report.method, "POST");
    EXPECT_THAT(report.fields, IsSupersetOf({Pair("server_id", "7"), Pair("uid", "u9"), Pair("code_file", "line one\n"),
                                             Pair("game_version", "1.2.3(45)"), Pair("Nm", "WIFI")}));
    EXPECT_THAT(report.fields, testing::Contains(Key("log_time")));
    EXPECT_THAT(report.fields, Not(testing::Contains(Key("code_msg"))));
    EXPECT_THAT(report.headers.at("content-type"), StartsWith("multipart/form-data"));
}

TEST_F(ApmSystemTest, FiltersByMaskSubstringsAndRepeats) {
    ApmSystemHelper::AddANDFilterData({"foo", "bar"});
    ApmSystemHelper::AddANDFilterData({});
    ApmSystem::SetSendLogLevel(static_cast<LogLevel>(60));
    ApmSystem::SendLog("info", LogLevel::INFO);
    ApmSystem::SendLog("warn", LogLevel::WARNING);
    ApmSystem::SendLog("except", LogLevel::EXCEPT);
    ApmSystem::SendLog("GameVersion: 3", LogLevel::WARNING);
    ApmSystem::SendLog("[SN](1) closed", LogLevel::ERROR);
    ApmSystem::SendLog("foo and bar", LogLevel::ERROR);
    ApmSystem::SendLog("only foo", LogLevel::ERROR);
    ApmSystem::SendLog("", LogLevel::ERROR);
    ApmSystem::SendLog("warn", LogLevel::WARNING);

    EXPECT_THAT(Collected(3), UnorderedElementsAre("5001 warn", "5000 except", "5000 only foo"));
}

TEST_F(ApmSystemTest, ScriptsGiveTheMaskAsAnUnsignedNumber) {
    Testing::Script script;
    script.Run("native.ApmSystem.SetSendLogLevel(0xFFFFFFFF)");
    ApmSystem::SendLog("debug", LogLevel::DEBUG);
    script.Run("native.ApmSystem.SetSendLogLevel(native.LogLevel.ERROR)");
    ApmSystem::SendLog("warn", LogLevel::WARNING);
    ApmSystem::SendLog("error", LogLevel::ERROR);
    ApmSystem::SetSendLogLevel(static_cast<LogLevel>(60));

    EXPECT_THAT(Collected(2), UnorderedElementsAre("5000 debug", "5000 error"));
}

TEST_F(ApmSystemTest, ReportsARepeatAfterTenOtherTexts) {
    ApmSystem::SendLog("again", LogLevel::ERROR);
    for (int i = 0; i < 9; ++i)
        ApmSystem::SendLog("other " + std::to_string(i), LogLevel::ERROR);
    ApmSystem::SendLog("again", LogLevel::ERROR);
    StepFrames(1, 1);
    ApmSystem::SendLog("other 9", LogLevel::ERROR);
    ApmSystem::SendLog("again", LogLevel::ERROR);

    const std::vector<std::string> texts = Collected(12, 0);
    EXPECT_EQ(std::ranges::count(texts, "5000 again"), 2);
}

TEST_F(ApmSystemTest, AWorkersFloodOfRepeatsPushesOutNoLineThatCounts) {
    std::jthread([] {
        ApmSystem::SendLog("the real error", LogLevel::ERROR);
        for (int i = 0; i < 3 * ApmSystem::SendLogPoolNum; ++i)
            ApmSystem::SendLog("flood " + std::to_string(i % 3), LogLevel::WARNING);
        // A text that returns after ten others is no repeat, waiting or not.
        ApmSystem::SendLog("again", LogLevel::ERROR);
        for (int i = 0; i < ApmSystem::SendLogHashNum; ++i)
            ApmSystem::SendLog("other " + std::to_string(i), LogLevel::ERROR);
        ApmSystem::SendLog("again", LogLevel::ERROR);
    }).join();
    EXPECT_EQ(ApmSystem::PendingCrossThreadLines(), 6u + ApmSystem::SendLogHashNum);
    const std::vector<std::string> texts = Collected(16, 1);
    EXPECT_EQ(texts.size(), 16u);
    EXPECT_EQ(std::ranges::count(texts, "5000 the real error"), 1);
    EXPECT_EQ(std::ranges::count(texts, "5001 flood 2"), 1);
    EXPECT_EQ(std::ranges::count(texts, "5000 again"), 2);
}

TEST_F(ApmSystemTest, SendsTenASecondAndDrainsThePoolOnePerSecond) {
    for (int i = 0; i <= 110; ++i)
        ApmSystem::SendLog("e" + std::to_string(i), LogLevel::ERROR);
    EXPECT_EQ(Collected(10).size(), 10u);
    StepFrames(10, 0.01f);
    EXPECT_EQ(Reports().size(), 10u) << "the pool waits for the next second";

    StepFrames(1, 1);
    EXPECT_THAT(Collected(11), testing::Contains("5000 e11")) << "the oldest pooled text was pushed out";
    StepFrames(1, 1);
    EXPECT_THAT(Collected(12), testing::Contains("5000 e12"));
    EXPECT_THAT(Collected(12), Not(testing::Contains("5000 e10")));
}

// A line of megabytes, a script's dump of a table say, is carried by its head: whole, a hundred of them in the pool and
// a thousand waiting for a collector that is down would hold gigabytes.
TEST_F(ApmSystemTest, LongLinesAreReportedByTheirHeads) {
    std::string host = server.Url();
    Settings::Set("telemetry.errorLogHost", host.substr(7, host.size() - 8));
    // The two bytes of "é" would stand on either side of the cut.
    const std::string head(ReportPost::MostLineBytes - 1, 'a');
    ApmSystem::SendLog(head + "é" + std::string(4 << 20, 'b'), LogLevel::ERROR);
    BaseTLog::BaseTLogCallBack(head + "é" + std::string(4 << 20, 'c'), LogLevel::ERROR);
    ApmSystem::SendLog("short", LogLevel::ERROR);
    // Bytes that are no text at all are cut all the same, and not to nothing; the collector reads them as unknown.
    ApmSystem::SendLog(std::string(ReportPost::MostLineBytes + 1, '\x80'), LogLevel::ERROR);

    const std::vector<std::string> texts = Collected(3);
    EXPECT_THAT(texts, UnorderedElementsAre("5000 " + head, "5000 short", StartsWith("5000 \uFFFD")));
    RunUntil([&] { return server.Requests("/error_log").size() == 1; });
    EXPECT_EQ(server.Requests("/error_log")[0].fields.at("error_msg"), head);
    Settings::Set("telemetry.errorLogHost", "");
}

TEST_F(ApmSystemTest, APoolTaskThatAScriptStoppedStartsAgain) {
    for (int i = 0; i < 12; ++i)
        ApmSystem::SendLog("s" + std::to_string(i), LogLevel::ERROR);
    Collected(10);
    CoroutineHelper::Instance()->StopAllCoroutines();
    StepFrames(1, 1);
    for (int i = 0; i < 11; ++i)
        ApmSystem::SendLog("t" + std::to_string(i), LogLevel::ERROR);
    StepFrames(4, 1);
    EXPECT_THAT(Collected(23), IsSupersetOf({"5000 s10", "5000 s11", "5000 t10"}));
}

/// Lines left in the pool by a stopped task leave with the next line that is sent, also when that one is not pooled.
TEST_F(ApmSystemTest, APoolThatAStoppedTaskLeftDrainsAfterTheNextLine) {
    for (int i = 0; i < 12; ++i)
        ApmSystem::SendLog("p" + std::to_string(i), LogLevel::ERROR);
    Collected(10);
    CoroutineHelper::Instance()->StopAllCoroutines();
    StepFrames(1, 1);
    ApmSystem::SendLog("live", LogLevel::ERROR);
    StepFrames(4, 1);
    EXPECT_THAT(Collected(13), IsSupersetOf({"5000 p10", "5000 p11", "5000 live"}));
}

TEST_F(ApmSystemTest, APoolThatAStoppedTaskLeftDrainsWithoutAnotherLine) {
    for (int i = 0; i < 12; ++i)
        ApmSystem::SendLog("q" + std::to_string(i), LogLevel::ERROR);
    Collected(10);
    CoroutineHelper::Instance()->StopAllCoroutines();
    EXPECT_THAT(Collected(12, 1), IsSupersetOf({"5000 q10", "5000 q11"}));
}

TEST_F(ApmSystemTest, PutsTheContentServersAddressInFrontOfDownloadReports) {
    ApmSystem::SendAP(LogRespondData::RES_WRITE_FAILED, "url=http://cdn.test/a.ab write");
    ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, "filePath=a.ab");
    ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, "url=http://cdn.test:8080/a.ab error=404");
    // The look-up answers on the resolver's thread, and the report goes out from the main thread after it.
    Collected(3);
    EXPECT_EQ(ApmSystem::cdnIP, "10.0.0.7");
    ApmSystem::SendAP(LogRespondData::RES_MD5CHECK_FAILED, "url=http://cdn.test/b.ab");
    ApmSystem::Send("http://nowhere.test/x", 1017, "pkg");

    EXPECT_THAT(Collected(5), UnorderedElementsAre("1002 url=http://cdn.test/a.ab write", "1001 filePath=a.ab",
                                                   "1001 ip=10.0.0.7 url=http://cdn.test:8080/a.ab error=404",
                                                   "1003 ip=10.0.0.7 url=http://cdn.test/b.ab",
                                                   "1017 ip= url=http://nowhere.test/x pkg"));
    EXPECT_EQ(lookUps, 2) << "the content server's address is cached";
    ApmSystem::ResetCDNIP();
    EXPECT_EQ(ApmSystem::cdnIP, "");
}

/// Reports travel in the clear to the publisher: no user name or password of an address that a message names goes
/// with them, whichever way the message came.
TEST_F(ApmSystemTest, ReportsHideThePasswordsOfAddresses) {
    ApmSystem::SendAP(LogRespondData::RES_WRITE_FAILED, "url=http://user:hunter2@cdn.test/a.ab write");
    ApmSystem::Send("https://user:hunter2@cdn.test/b.ab", 1017, "pkg");
    ApmSystem::SendLog("failed 'http://user:hunter2@cdn.test' and http://cdn.test/c@d", LogLevel::ERROR);
    EXPECT_THAT(Collected(3), UnorderedElementsAre("1002 url=http://***@cdn.test/a.ab write",
                                                   "1017 ip=10.0.0.7 url=https://***@cdn.test/b.ab pkg",
                                                   "5000 failed 'http://***@cdn.test' and http://cdn.test/c@d"));
}

TEST_F(ApmSystemTest, AContentServerThatDoesNotResolveIsLookedUpOnce) {
    ApmSystem::ResetCDNIP();
    ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, "url=http://gone.test/a.ab");
    Collected(1);
    ApmSystem::SendAP(LogRespondData::RES_MD5CHECK_FAILED, "url=http://gone.test/b.ab");
    EXPECT_THAT(Collected(2),
                UnorderedElementsAre("1001 ip= url=http://gone.test/a.ab", "1003 ip= url=http://gone.test/b.ab"));
    EXPECT_EQ(lookUps, 1);
    ApmSystem::ResetCDNIP();
}

/// The update code switches servers while the old one's name is still being looked up: that late answer goes into its
/// own report only, and the next report looks up the new server.
TEST_F(ApmSystemTest, AnAddressThatArrivesAfterASwitchIsNotKept) {
    ApmSystem::ResetCDNIP();
    std::mutex gate;
    std::unique_lock held(gate);
    Resolver::Replace([&](const std::string& host) {
        ++lookUps;
        if (host == "old.test") {
            const std::scoped_lock wait(gate);
            return std::vector{*IpAddress::Parse("10.0.0.1")};
        }
        return std::vector{*IpAddress::Parse("10.0.0.2")};
    });
    ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, "url=http://old.test/a.ab");
    RunUntil([&] { return lookUps == 1; });
    ApmSystem::ResetCDNIP();
    held.unlock();
    Collected(1);
    ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, "url=http://new.test/b.ab");
    EXPECT_THAT(Collected(2), UnorderedElementsAre("1001 ip=10.0.0.1 url=http://old.test/a.ab",
                                                   "1001 ip=10.0.0.2 url=http://new.test/b.ab"));
    EXPECT_EQ(ApmSystem::cdnIP, "10.0.0.2");
    ApmSystem::ResetCDNIP();
}

/// A burst of download failures while the content server's name is being looked up looks it up once: the reports wait
/// for that answer, and a switch of servers in between leaves them the old server's address.
TEST_F(ApmSystemTest, ReportsThatComeDuringTheLookUpWaitForIt) {
    for (const bool switches : {false, true}) {
        ApmSystem::ResetCDNIP();
        server.ClearRequests();
        lookUps = 0;
        std::mutex gate;
        std::unique_lock held(gate);
        Resolver::Replace([&](const std::string& host) {
            ++lookUps;
            const std::scoped_lock wait(gate);
            return std::vector{*IpAddress::Parse(host == "cdn.test" ? "10.0.0.7" : "10.0.0.8")};
        });
        for (int i = 0; i < 20; ++i)
            ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, Format("url=http://cdn.test/{0}.ab", i));
        RunUntil([&] { return lookUps >= 1; });
        if (switches)
            ApmSystem::ResetCDNIP();
        held.unlock();
        const std::vector<std::string> reports = Collected(20);
        EXPECT_EQ(reports.size(), 20u) << switches;
        EXPECT_EQ(std::ranges::count_if(reports,
                                        [](const std::string& text) { return text.find("ip=10.0.0.7 ") != text.npos; }),
                  20)
            << switches;
        EXPECT_EQ(lookUps, 1) << switches;
        EXPECT_EQ(ApmSystem::cdnIP, switches ? "" : "10.0.0.7");
    }
    ApmSystem::ResetCDNIP();
}

// A report that waits, in the pool or for the content server's address, is the player's who was playing when it was
// made, and bears the time it was made: a change of account, server or game version meanwhile does not relabel it.
TEST_F(ApmSystemTest, AReportThatWaitsKeepsTheIdsOfItsMoment) {
    const auto ids = [](const DevServer::Request& report) {
        return report.fields.at("server_id") + " " + report.fields.at("uid") + " " + report.fields.at("game_version");
    };
    const std::string now = std::to_string(std::llround(Clock::UnixMilliseconds() / 1000.0));
    ApmSystem::ResetCDNIP();
    ApmSystem::SetServerID(1);
    ApmSystem::SetUID("first");
    ApmSystem::gameVersion = "1.0";
    for (int i = 0; i < ApmSystem::SendMaxNumPreSec + 2; ++i)
        ApmSystem::SendLog(Format("pooled {0}", i), LogLevel::ERROR);
    ApmSystem::SendAP(LogRespondData::RES_DOWNLOAD_FAILED, "url=http://cdn.test/a.ab error=404");
    ApmSystem::SetServerID(2);
    ApmSystem::SetUID("second");
    ApmSystem::gameVersion = "2.0";
    ApmSystem::SendLog("later", LogLevel::ERROR);
    StepFrames(3, 1);
    EXPECT_EQ(Collected(ApmSystem::SendMaxNumPreSec + 4).size(), size_t(ApmSystem::SendMaxNumPreSec + 4));

    for (const DevServer::Request& report : Reports())
        EXPECT_EQ(ids(report) + " " + report.fields.at("log_time"),
                  (report.fields.at("code_msg") == "later" ? "2 second 2.0 " : "1 first 1.0 ") + now)
            << report.fields.at("code_msg");
    ApmSystem::SetServerID(0);
    ApmSystem::SetUID("");
    ApmSystem::gameVersion = "<unknown>";
    ApmSystem::ResetCDNIP();
}

// The launcher's first downloads report before the device's description is filled in: its placeholders, a desktop
// system and a Wi-Fi link, are not reported as the device's.
TEST_F(ApmSystemTest, ReportsBeforeTheDeviceIsDescribedNameItsSystemAndNetwork) {
    const ScopeExit restore([was = std::tuple(DeviceInfo::isInitialized, DeviceInfo::os_name, DeviceInfo::nm,
                                              SystemInfo::internetReachability)] {
        std::tie(DeviceInfo::isInitialized, DeviceInfo::os_name, DeviceInfo::nm, SystemInfo::internetReachability) =
            was;
    });
    DeviceInfo::isInitialized = false;
    DeviceInfo::os_name = "windows";
    DeviceInfo::nm = "WIFI";
    SystemInfo::internetReachability = NetworkReachability::CarrierData;
    ApmSystem::Send(LogRespondData::RES_DOWNLOAD_FAILED, "before");
    ASSERT_EQ(Collected(1).size(), 1u);
    EXPECT_EQ(Reports()[0].fields.at("device") + " " + Reports()[0].fields.at("Nm"), "android 3G");

    DeviceInfo::Init();
    DeviceInfo::SetNetWorkType(6);
    ApmSystem::Send(LogRespondData::RES_DOWNLOAD_FAILED, "after");
    ASSERT_EQ(Collected(2).size(), 2u);
    for (const DevServer::Request& report : Reports())
        if (report.fields.at("code_msg") == "after")
            EXPECT_EQ(report.fields.at("device") + " " + report.fields.at("Nm"), "android 4G");
}

/// A script's filter that raises is reported once a line, and that report does not come back through the filter.
TEST_F(ApmSystemTest, AFilterThatRaisesIsReportedOnce) {
    const Testing::LogCapture log;
    BaseLogger::RegisterLogMsgCallBack(ApmSystem::SendLog);
    ApmSystemHelper::SetMsgFilterEx([](const std::string&) -> bool { throw Error("the filter broke"); });
    ZLogger::Error("one line");
    StepFrames(20);
    EXPECT_EQ(log.Count("the filter failed: the filter broke"), 1);
    BaseLogger::UnRegisterLogMsgCallBack(ApmSystem::SendLog);
}

/// A collector that never answers holds up neither the frames nor the quit, which would otherwise hang this test.
// A filter that logs each line it sees has its own line reported, and then no more: each round would otherwise add a
// line a frame without end, each holding the one before, so that the file grew by the square of the frames.
TEST_F(ApmSystemTest, AFilterThatLogsWhatItSeesEndsAfterItsOwnLine) {
    // A file of this test's own: earlier tests may have cleared the log folder.
    ZLogger::Release();
    Testing::RestartLogger();
    ApmSystemHelper::SetMsgFilterEx([](const std::string& text) {
        ZLogger::Error("filter saw{0}", text);
        return false;
    });
    BaseLogger::RegisterLogMsgCallBack(ApmSystem::SendLog);
    ZLogger::SetShowStackState(false);
    ZLogger::Error("one line");
    StepFrames(5);
    EXPECT_EQ(ApmSystem::PendingCrossThreadLines(), 0u);
    BaseLogger::UnRegisterLogMsgCallBack(ApmSystem::SendLog);
    EXPECT_THAT(Collected(2),
                UnorderedElementsAre("5000  [ERROR]: one line\n", "5000  [ERROR]: filter saw [ERROR]: one line\n\n"));
    StepFrames(2, 1);
    EXPECT_EQ(Reports().size(), 2u);
    // The file keeps what the filter logged about its own line, which was not reported, and nothing after.
    const std::string file = ReadTextFile(*ZLogger::GetLogFilePath());
    EXPECT_NE(file.find("filter saw [ERROR]: filter saw [ERROR]: one line"), file.npos);
    EXPECT_EQ(file.find("filter saw [ERROR]: filter saw [ERROR]: filter saw"), file.npos);
}

TEST_F(ApmSystemTest, ADeadEndpointHoldsUpNothing) {
    server.SetFault("*", "silent");
    for (int i = 0; i < 5; ++i)
        ApmSystem::Send(1002, "report " + std::to_string(i));
    StepFrames(30);
    RunUntil([&] { return Reports().size() == 5; });
    FrameLoop::Quit();
}

TEST(ApmSystemHelper, MatchesSubstringsAndGroups) {
    ApmSystemHelper::AddORFilterData({"noisy"});
    ApmSystemHelper::SetMsgFilterEx([](const std::string& text) { return text == "script says no"; });
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"a noisy line", true},
        {"script says no", true},
        {"Download Failed (1)", true},
        {"download failed", false},
        {"plain error", false},
    };
    for (const auto& [text, filtered] : cases)
        EXPECT_EQ(ApmSystemHelper::MsgFilter(text), filtered) << text;
    ApmSystemHelper::SetMsgFilterEx(nullptr);
    ApmSystemHelper::InitMsgFilterData();
    EXPECT_FALSE(ApmSystemHelper::MsgFilter("a noisy line"));
}

TEST(ApmSystemHelper, RefusesAnEmptySubstringThatWouldHoldBackEveryReport) {
    // A list split from a setting with a separator too many ends in an empty text, which every line contains.
    const std::vector<std::pair<bool, std::vector<std::string>>> refused = {
        {true, {""}},
        {true, {"noisy", ""}},
        {false, {""}},
        {false, {"", ""}},
    };
    for (const auto& [isAny, substrings] : refused) {
        const auto add = isAny ? &ApmSystemHelper::AddORFilterData : &ApmSystemHelper::AddANDFilterData;
        EXPECT_THAT([&] { add(substrings); }, ThrowsMessage<ArgumentError>(HasSubstr("empty")))
            << isAny << " " << substrings.size();
        EXPECT_FALSE(ApmSystemHelper::MsgFilter("a noisy line")) << isAny << " " << substrings.size();
    }
    // Among others an empty text asks for nothing more, so such a group still holds back only what it names.
    ApmSystemHelper::AddANDFilterData({"noisy", ""});
    EXPECT_TRUE(ApmSystemHelper::MsgFilter("a noisy line"));
    EXPECT_FALSE(ApmSystemHelper::MsgFilter("plain error"));
    ApmSystemHelper::InitMsgFilterData();
}

TEST(ApmSystem, FindsTheHostOfAnAddress) {
    EXPECT_EQ(ApmSystem::GetUrlAddress("url=https://h.test:81/a?b error"), "h.test");
    EXPECT_EQ(ApmSystem::GetUrlAddress("url=http://[::1]:80/"), "::1");
    EXPECT_EQ(ApmSystem::GetUrlAddress("url=http://user:hunter2@h.test:81/a@b"), "h.test");
    EXPECT_EQ(ApmSystem::GetUrlAddress("no address"), "");
}

/// A host setting that names https keeps it: with "http://" put in front, "https" became the host, and the reports
/// went in the clear to whatever answered under that name.
TEST(ReportPost, TakesTheSchemeThatAHostSettingNames) {
    const std::pair<const char*, const char*> hosts[] = {
        {"h.test:81", "http://h.test:81"},
        {"https://h.test:81/", "https://h.test:81"},
        {"HTTPS://h.test", "HTTPS://h.test"},
        {"http://h.test", "http://h.test"},
        {"", ""},
    };
    Settings::Set("telemetry.apmKey", "k");
    for (const auto& [host, base] : hosts) {
        for (const char* setting : {"telemetry.apmHost", "telemetry.errorLogHost", "telemetry.statisticsHost"})
            Settings::Set(setting, host);
        const Ref statistics = New<PerfStatManager>();
        statistics->Init();
        const std::string address = base;
        EXPECT_EQ(ApmSystem::GetConfiguredURL(), address.empty() ? "" : address + "/api/apm/k") << host;
        EXPECT_EQ(BaseTLog::GetConfiguredURL(), address.empty() ? "" : address + "/error_log?") << host;
        EXPECT_THAT(statistics->m_infoHost, StartsWith(address.empty() ? "" : address + "/perf_info?")) << host;
    }
    Settings::Set("telemetry.apmKey", "");
}

TEST_F(ApmSystemTest, FormatsResponseHeaders) {
    EXPECT_EQ(LogRespondData::GetRespHeaderInfo(nullptr), "");
    const Ref request = WebRequest::Get(server.Serve("f.txt", "abc"))->Send();
    RunUntil([&] { return request->isDone(); });
    const std::string text = LogRespondData::GetRespHeaderInfo(request);
    EXPECT_THAT(text, HasSubstr("Content-Length:3, "));
    EXPECT_THAT(text, EndsWith(", "));
}

/// Workers log while a filter, which logs itself, is set: only the main thread runs the filter and sends.
class ApmSystemThreadTest : public ApmSystemTest {};

TEST_F(ApmSystemThreadTest, RunsTheFilterOnTheMainThreadOnly) {
    std::atomic<int> filterCallsOffMain = 0;
    ApmSystemHelper::SetMsgFilterEx([&](const std::string& text) {
        if (!IsMainThread())
            ++filterCallsOffMain;
        ZLogger::Error("filter saw {0}", text);
        return text.starts_with(" [ERROR]: filter saw");
    });
    BaseLogger::RegisterLogMsgCallBack(ApmSystem::SendLog);
    ZLogger::SetLogLevels(static_cast<LogLevel>(60));
    ZLogger::SetShowStackState(false);

    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 2; ++i)
                ZLogger::Error("worker {0} line {1}", t, i);
        });
    threads.clear();

    EXPECT_EQ(Collected(8, 1).size(), 8u);
    EXPECT_EQ(filterCallsOffMain, 0);
    BaseLogger::UnRegisterLogMsgCallBack(ApmSystem::SendLog);
}

/// The same with a script's filter, which must go quiet with its VM while teardown still logs.
TEST_F(ApmSystemThreadTest, AScriptFilterEndsWithItsVm) {
    BaseLogger::RegisterLogMsgCallBack(ApmSystem::SendLog);
    ZLogger::SetShowStackState(false);
    {
        Testing::Script script;
        script.Run(R"(
            seen = 0
            native.ApmSystemHelper.SetMsgFilterEx(function(text)
                seen = seen + 1
                native.ZLogger.Info("filtering")
                return text:find("drop") ~= nil
            end))");
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                ZLogger::Error("keep {0}", t);
                ZLogger::Error("drop {0}", t);
            });
        threads.clear();
        EXPECT_EQ(Collected(4, 1).size(), 4u);
        EXPECT_EQ(script.Run("return seen").ToString(), "8");
    }
    ZLogger::Error("after the VM");
    EXPECT_THAT(Collected(5, 1), testing::Contains(HasSubstr("after the VM")));
    BaseLogger::UnRegisterLogMsgCallBack(ApmSystem::SendLog);
}

} // namespace
} // namespace Vesk
