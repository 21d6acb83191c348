#include "core/tasks/BaseCoroutineHelper.h"
#include "net/dns/NetHelper.h"
#include "net/dns/NetUtils.h"
#include "platform/net/Resolver.h"
#include "platform/scene/ManualFrames.h"
#include "platform/tasks/Workers.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gmock/gmock.h>

#include <map>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

class NetHelperThreadTest : public testing::Test {
protected:
    NetHelperThreadTest() {
        Resolver::Replace([](const std::string& host) {
            static const std::map<std::string, std::vector<std::string>> answers{
                {"a.test", {"10.0.0.1", "::1", "2001:db8::1"}},
                {"b.test", {"127.0.0.1", "10.0.0.2", "10.0.0.4"}},
                {"dead.test", {"10.0.0.3"}},
                {"localhost", {"127.0.0.1", "::1"}},
            };
            const auto found = answers.find(host);
            if (found == answers.end())
                throw ResolveError("Name or service not known: " + host);
            std::vector<IpAddress> addresses;
            for (const std::string& text : found->second)
                addresses.push_back(*IpAddress::Parse(text));
            return addresses;
        });
        Ping::Replace([](const std::string& address, std::stop_token) -> std::optional<int> {
            static const std::map<std::string, int> times{{"10.0.0.1", 30}, {"10.0.0.2", 12}, {"10.0.0.4", 40}};
            const auto found = times.find(address);
            return found == times.end() ? std::nullopt : std::optional(found->second);
        });
    }
    ~NetHelperThreadTest() override {
        Resolver::Replace(nullptr);
        Ping::Replace(nullptr);
        NetHelper::RESOLVE_ADDRESS_MAX_TIME = _maxTime;
    }

    LogCapture log;

private:
    const float _maxTime = NetHelper::RESOLVE_ADDRESS_MAX_TIME;
};

TEST_F(NetHelperThreadTest, TheHostOfAUrlEndsAtItsPathAndLosesItsPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://a.b.c:81/x/y.txt", "a.b.c"},
        {"a.b.c", "a.b.c"},
        {"a.b.c:81", "a.b.c"},
        {"/x", "/x"},
        {"a.b.c/p:q/r", "a.b.c"},
        {"ip=1.2.3.4 http://h:1:2/x", "h:1"},
        {"http://user:pw@cdn.test:8080/a", "cdn.test"},
        {"user@cdn.test", "cdn.test"},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(NetHelper::GetUrlAddress(url), host) << url;
}

TEST_F(NetHelperThreadTest, LookUpsDropLoopbackAndALiteralAnswersAtOnce) {
    std::optional<IpAddress> literal;
    NetUtils::ResolveAddressAsync("127.0.0.1", [&](const std::string&, std::optional<IpAddress> ip) { literal = ip; });
    EXPECT_EQ(literal, IpAddress::Loopback());

    EXPECT_EQ(NetUtils::ResolveAddress("b.test"), IpAddress::Parse("10.0.0.2"));
    EXPECT_EQ(NetUtils::ResolveAddress("localhost"), std::nullopt);
    EXPECT_EQ(NetUtils::ResolveMultiAddress("nowhere.test"), std::nullopt);
    EXPECT_EQ(log.Count("[NetUtils] ResolveMultiAddress nowhere.test ex:"), 1);

    std::mutex lock;
    std::map<std::string, std::optional<std::vector<std::string>>> answers;
    for (const char* host : {"a.test", "localhost", "127.0.0.1", "nowhere.test"})
        NetHelper::GetIPs(host, [&](std::string address, std::optional<std::vector<std::string>> ips) {
            EXPECT_FALSE(IsMainThread());
            std::scoped_lock hold(lock);
            answers[address] = ips;
        });
    RunUntil([&] {
        std::scoped_lock hold(lock);
        return answers.size() == 4;
    });
    EXPECT_EQ(answers["a.test"], (std::vector<std::string>{"10.0.0.1", "2001:db8::1"}));
    EXPECT_EQ(answers["localhost"], std::nullopt);
    EXPECT_EQ(answers["127.0.0.1"], std::nullopt);
    EXPECT_EQ(answers["nowhere.test"], std::nullopt);
}

TEST_F(NetHelperThreadTest, AScriptHearsItsAnswersOnTheMainThread) {
    Script script;
    script.Set("onMain", Delegate<bool()>([] { return IsMainThread(); }));
    script.Run(R"(
        got = {}
        local Net = native.NetHelper
        Net.GetIPv4s("a.test", function(address, ips) got.worker = {address, ips, onMain()} end)
        Net.GetIPv4sIE("b.test", function(address, ips) got.frame = {address, ips, onMain()} end)
        Net.GetIPsIE("nowhere.test", function(address, ips) got.none = {address, ips == nil, onMain()} end)
    )");
    // Every look-up answers, so the frames leave the clock nearly still: a time-out must not overtake a slow thread.
    RunUntil([&] { return script.Run("return not not (got.worker and got.frame and got.none)").Get<bool>(); });
    script.Run(R"(check.equal(got, {
        worker = {"a.test", {"10.0.0.1"}, true},
        frame = {"b.test", {"10.0.0.2", "10.0.0.4"}, true},
        none = {"nowhere.test", true, true},
    }))");
}

TEST_F(NetHelperThreadTest, HostsRankByTheirFastestAddress) {
    const Ref<NetHelper::AddressPings> ranking = NetHelper::GetAddressPings({"a.test", "dead.test", "b.test"}, true);
    RunUntil([&] {
        return ranking->SortIPs().value_or(std::vector<std::string>{}).size() == 4 && ranking->IsAllPingDone();
    });
    EXPECT_THAT(ranking->SortAddresses(), testing::ElementsAre("b.test", "a.test", "dead.test"));
    EXPECT_EQ(ranking->GetFirstAddress(), "b.test");
    EXPECT_EQ(ranking->GetAddress("10.0.0.4"), "b.test");
    EXPECT_EQ(ranking->GetAddress("10.9.9.9"), std::nullopt);

    // Stopping keeps the times, and resetting forgets them.
    ranking->Stop();
    EXPECT_EQ(ranking->GetFirstIP(), "10.0.0.2");
    const Ref<Pings> pings = New<Pings>(std::vector<std::string>{"10.0.0.4", "10.0.0.1", "10.0.0.4"});
    EXPECT_THAT(*pings->SortIPs(), testing::ElementsAre("10.0.0.4", "10.0.0.1", "10.0.0.4"));
    pings->Start();
    RunUntil([&] { return pings->IsAllPingDone(); });
    EXPECT_THAT(*pings->GetTimes(), testing::ElementsAre(40, 30, 40));
    EXPECT_TRUE(pings->isPingDone("10.0.0.1"));
    pings->Reset();
    EXPECT_THAT(*pings->GetTimes(), testing::Each(Pings::maxPingValue));
    pings->Destroy();
    EXPECT_EQ(pings->SortIPs(), std::nullopt);
}

TEST_F(NetHelperThreadTest, AnswersAfterFiveMinutesAreNeverPinged) {
    auto isOpen = std::make_shared<std::atomic<bool>>(false);
    Resolver::Replace([isOpen](const std::string&) {
        while (!*isOpen)
            std::this_thread::yield();
        return std::vector<IpAddress>{*IpAddress::Parse("10.0.0.1")};
    });
    const Ref<NetHelper::AddressPings> ranking = NetHelper::GetAddressPings({"late.test"}, true);
    NetHelper::RESOLVE_ADDRESS_MAX_TIME = 100;
    std::vector<std::optional<std::vector<std::string>>> waited;
    NetHelper::GetIPv4sIE("late.test", [&](std::string, std::optional<std::vector<std::string>> ips) {
        EXPECT_TRUE(IsMainThread());
        waited.push_back(ips);
    });
    StepFrames(4, 80);
    EXPECT_THAT(waited, testing::ElementsAre(std::nullopt)) << "the wait for the answer ended first";
    *isOpen = true;
    int frames = 0;
    RunUntil([&] { return ++frames > 200; });
    EXPECT_EQ(ranking->SortIPs(), std::nullopt);
}

TEST_F(NetHelperThreadTest, AWaitThatAScriptStopsStillAnswersOnce) {
    auto isOpen = std::make_shared<std::atomic<bool>>(false);
    Resolver::Replace([isOpen](const std::string&) {
        while (!*isOpen)
            std::this_thread::yield();
        return std::vector<IpAddress>{*IpAddress::Parse("10.0.0.1")};
    });
    std::vector<std::optional<std::vector<std::string>>> heard;
    NetHelper::GetIPv4sIE("late.test", [&](std::string, std::optional<std::vector<std::string>> ips) {
        EXPECT_TRUE(IsMainThread());
        heard.push_back(ips);
    });
    CoroutineHelper::Instance()->StopAllCoroutines();
    RunUntil([&] { return !heard.empty(); });
    // The answer that comes after the stop is dropped, as one after the time limit is.
    *isOpen = true;
    StepFrames(5);
    EXPECT_THAT(heard, testing::ElementsAre(std::nullopt));
}

} // namespace
