#include "core/tasks/BaseCoroutineHelper.h"
#include "launcher/driver/DriverConfig.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Settings.h"
#include "platform/net/Ping.h"
#include "platform/net/Resolver.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

Ref<UrlList> Sample() {
    return UrlList::FromJson(R"({"baseUrl": "http://h1", "configFileUrl": "http://h1/config.txt?v={0}",
        "updateUrl": "http://h1/{1}/res", "updatePackageUrl": "http://h1/{1}/pkg", "useBackup": "h1|h2",
        "switchCdnType": 0, "gameReleaseVersion": 7})");
}

/// Resolves `host` to 10.0.0.1 and every other to 10.0.0.2, and answers pings to the first in 5 ms and to the others in
/// 50: the count of pings comes back.
std::shared_ptr<std::atomic<int>> MakeFastest(const std::string& host) {
    Resolver::Replace([host](const std::string& name) {
        return std::vector<IpAddress>{*IpAddress::Parse(name == host ? "10.0.0.1" : "10.0.0.2")};
    });
    const auto pinged = std::make_shared<std::atomic<int>>(0);
    Ping::Replace([pinged](const std::string& address, std::stop_token) -> std::optional<int> {
        ++*pinged;
        return address == "10.0.0.1" ? 5 : 50;
    });
    return pinged;
}

TEST(UrlList, ChoosesTheUpdateValueByVersion) {
    struct Case {
        std::string version, config, expected;
    };
    const std::vector<Case> cases = {
        {"1.2.5", "1.2.5 a\n#1.0.0-2.0.0 b\ndefault c\n", "a"},
        {"1.2.5", "#1.0.0-2.0.0 b\ndefault c\n", "c"}, // 5 > 0: component by component, 1.2.5 is past 2.0.0
        {"1.0.0", "#1.0.0-2.0.0 b\ndefault c\n", "b"},
        {"1.5.0", "#1.2.3-2.0.0 b\ndefault c\n", "c"},
        {"1.5.0", "#1.2.3-2.0.0 b\n", "public"},
        {"", "9.0.0 nine\n", "nine"},
        {"3.0.0", "", "public"},
        {"3.0.0", "default c\r\n", "c"},    // a file saved with CR LF ends
        {"3.0.0", "x y\rdefault c\r", "c"}, // or with lone CRs
        {"3.0.0", "default c\t\n", "c"},    // blanks after a value are none of it
        {"3.0.0", "default c \n", "c"},
    };
    AndroidActivity::currentActivity = New<AndroidActivity>();
    for (const Case& test : cases) {
        Settings::Set("android.versionName", test.version);
        const Ref list = Sample();
        list->LoadConfig(test.config);
        EXPECT_EQ(list->updateUrl, "http://h1/" + test.expected + "/res") << test.version << " " << test.config;
        EXPECT_EQ(list->updatePackageUrl, "http://h1/" + test.expected + "/pkg");
    }
}

TEST(UrlList, LogsBadLinesAndAppliesTheRest) {
    Testing::LogCapture log;
    const Ref list = Sample();
    list->LoadConfig("default  x\n#1.0-2 y z\n\nbaseUrl http://h2\nswitchCdnType two\nscWaitTime 1.5\n");
    EXPECT_EQ(log.Count("非法的UrlList配置条目"), 2);
    EXPECT_EQ(list->baseUrl, "http://h2");
    EXPECT_EQ(list->configFileUrl, "http://h2/config.txt?v={0}");
    EXPECT_EQ(list->updateUrl, "http://h2/public/res");
    EXPECT_EQ(list->switchCdnType, 0);
    EXPECT_EQ(list->gameReleaseVersion, "") << "a member of another kind keeps its default";
    EXPECT_EQ(log.Count("UrlList_Android.txt gives gameReleaseVersion as no text"), 1);
    EXPECT_EQ(log.Count("[UrlList] UrlList_Android.txt"), 1) << "the members of their kinds say nothing";
    UrlList::FromJson(R"({"switchCdnType": "2", "useBackup": ["h1", "h2"]})");
    EXPECT_EQ(log.Count("gives switchCdnType as no whole number"), 1);
    EXPECT_EQ(log.Count("gives useBackup as no text"), 1);
    EXPECT_EQ(UrlList::FromJson("[1]"), nullptr);
}

TEST(UrlList, AnAddressThatCannotBeMadeLeavesTheOnesMadeBeforeIt) {
    struct Case {
        std::string update, package, expectedUpdate, expectedPackage;
    };
    const std::vector<Case> cases = {
        {"http://h1/{1}/res", "http://h1/{1}/pkg/{2}", "http://h1/live/res", "http://h1/{1}/pkg/{2}"},
        {"http://h1/{1}/res", "http://h1/{1/pkg", "http://h1/live/res", "http://h1/{1/pkg"},
        // The package address comes second, and is not made once the first has failed.
        {"http://h1/{3}/res", "http://h1/{1}/pkg", "http://h1/{3}/res", "http://h1/{1}/pkg"},
    };
    for (const Case& test : cases) {
        Testing::LogCapture log;
        const Ref list = New<UrlList>();
        list->updateUrl = test.update;
        list->updatePackageUrl = test.package;
        list->LoadConfig("default live\n");
        EXPECT_EQ(list->updateUrl, test.expectedUpdate) << test.package;
        EXPECT_EQ(list->updatePackageUrl, test.expectedPackage) << test.update;
        EXPECT_EQ(log.Count("由配置更新 Url 失败"), 1);
    }
}

// Its comment ran over the rest of the file, and a launcher with no address to fetch could only offer to exit.
TEST(UrlList, ReadsAnAddressListSavedWithLoneCRs) {
    const Ref list = UrlList::FromJson(
        "{\r  // the content servers\r  \"baseUrl\": \"http://h1\",\r  \"useBackup\": \"h1|h2\"\r}\r");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->baseUrl, "http://h1");
    EXPECT_TRUE(list->HasCdnBackup());
}

TEST(UrlList, RefusesTheLinesOfAConfigurationSavedAsUtf16) {
    Testing::LogCapture log;
    const Ref list = Sample();
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string_view("default c\nbaseUrl http://h2"))
        utf16.append({c, '\0'});
    list->LoadConfig(utf16);
    EXPECT_EQ(log.Count("非法的UrlList配置条目"), 2);
    EXPECT_EQ(list->baseUrl, "http://h1");
    EXPECT_EQ(list->updateUrl, "http://h1/public/res");
}

TEST(UrlList, SwitchesBetweenContentServersInOrder) {
    const Ref list = Sample();
    list->LoadConfig("");
    EXPECT_TRUE(list->HasCdnBackup());
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
    EXPECT_EQ(list->updateUrl, "http://h2/public/res");
    EXPECT_EQ(list->configFileUrl, "http://h2/config.txt?v={0}");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOCOMCDN);
    EXPECT_EQ(list->baseUrl, "http://h1");
}

TEST(UrlList, KeepsTheIndexWithinTheListAndDropsEmptyEntries) {
    Testing::LogCapture log;
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://h3", "useBackup": "h1|h2|h3"})");
    list->ProcUseBackup();
    EXPECT_EQ(list->curCdnUseIdx(), 2);

    list->useBackup = "h1|| h2";
    list->ProcUseBackup();
    EXPECT_THAT(list->cdnList(), ElementsAre("h1", "h2"));
    EXPECT_EQ(list->curCdnUseIdx(), -1) << "index 2 lies past the new list";
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH);
    EXPECT_EQ(log.Count("can't switch cdn"), 1);

    const Ref single = UrlList::FromJson(R"({"baseUrl": "http://h1", "useBackup": "h1", "switchCdnType": 1})");
    EXPECT_FALSE(single->HasCdnBackup());
    EXPECT_EQ(single->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH);
}

// The configuration can move the base to a backup server whose host holds the first one's, as "cdn.game.test" holds
// "game.test". Taken as the first server, the switch wrote the first into the base again: "cdn.cdn.game.test".
TEST(UrlList, ABaseOnAServerWhoseNameHoldsAnothersSwitchesToThatOther) {
    for (const char* servers : {"game.test|cdn.game.test", "cdn.game.test|game.test"}) {
        SCOPED_TRACE(servers);
        const Ref list = UrlList::FromJson(std::string(R"({"baseUrl": "http://game.test", "useBackup": ")") + servers +
                                           R"(", "updateUrl": "http://game.test/{1}/res"})");
        list->LoadConfig("baseUrl http://cdn.game.test\n");
        EXPECT_EQ(list->updateUrl, "http://cdn.game.test/public/res");
        EXPECT_NE(list->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH);
        EXPECT_EQ(list->updateUrl, "http://game.test/public/res");
        EXPECT_NE(list->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH);
        EXPECT_EQ(list->updateUrl, "http://cdn.game.test/public/res");
    }
}

TEST(UrlList, RandomSwitchNeverStaysOnTheSameServer) {
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://h1", "useBackup": "h1|h2|h3", "switchCdnType": 1})");
    for (int i = 0; i < 20; ++i) {
        const int before = list->curCdnUseIdx();
        EXPECT_NE(list->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH);
        EXPECT_NE(list->curCdnUseIdx(), before);
        EXPECT_EQ(list->baseUrl, "http://" + list->cdnList()[list->curCdnUseIdx()]);
    }
}

TEST(UrlList, AfterAPingSwitchTheFailureRetriesThatServer) {
    // The list looks its servers up on threads of their own. Here no one knows them, and the test waits for every
    // answer: a look-up of the system's still running as the program ends leaves its buffers behind.
    const auto asked = std::make_shared<std::atomic<int>>(0);
    Resolver::Replace([asked](const std::string&) {
        ++*asked;
        return std::vector<IpAddress>{};
    });
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://h1", "useBackup": "h1|h2|h3", "switchCdnType": 2})");
    list->ProcUseBackup();
    list->SetSortedAddresses({"h3", "h1", "h2"});
    EXPECT_EQ(list->ChangeCdnInner(true), DriverConfig::UL_SCS_TOBAKCDN);
    EXPECT_EQ(list->baseUrl, "http://h3");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH);
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOCOMCDN) << "the fastest other server";
    RunUntil([&] { return *asked >= 3; });
    Resolver::Replace(nullptr);
}

TEST(UrlList, ThePingTaskFollowsTheFastestServer) {
    const auto pinged = MakeFastest("a.test");
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://a.test:8080", "updateUrl": "http://a.test:8080/res",
        "useBackup": "a.test|b.test", "switchCdnType": 2})");
    list->LoadConfig("scWaitTime 0.5\nscWatchTime 10\n");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN) << "no ranking yet: the next server";
    EXPECT_EQ(list->updateUrl, "http://b.test:8080/res");
    // The look-ups and the pings answer on threads of their own, which a loaded machine may run late: the clock stands
    // still until both pings have answered, so that the watch of 10 s cannot end first.
    RunUntil([&] { return list->curCdnUseIdx() == 0; }, [&] { return *pinged >= 2 ? 0.05f : 0.0f; });
    EXPECT_EQ(list->updateUrl, "http://a.test:8080/res");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_NOSWITCH)
        << "the server that the pings chose gets the retry";
    list->EndBGTask();
    Ping::Replace(nullptr);
    Resolver::Replace(nullptr);
}

// The fastest host was looked for in the entries in order, and "game.test" was found in "cdn.game.test", the server
// already in use, so the task never moved to it.
TEST(UrlList, ThePingTaskFindsTheFastestHostsOwnEntry) {
    const auto pinged = MakeFastest("game.test");
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://cdn.game.test", "updateUrl": "http://cdn.game.test/res",
        "useBackup": "cdn.game.test|game.test|other.test", "switchCdnType": 2})");
    list->LoadConfig("scWaitTime 0.5\nscWatchTime 10\n");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
    EXPECT_EQ(list->updateUrl, "http://other.test/res");
    RunUntil([&] { return list->curCdnUseIdx() == 1; }, [&] { return *pinged >= 3 ? 0.05f : 0.0f; });
    EXPECT_EQ(list->updateUrl, "http://game.test/res");
    list->EndBGTask();
    Ping::Replace(nullptr);
    Resolver::Replace(nullptr);
}

// Without any answer the ranking is only the order in which the look-ups came back, and the task once moved every
// device whose pings go unanswered (a network that drops them, or a link slower than the ping waits) to the first.
TEST(UrlList, ThePingTaskMovesToNoServerThatDidNotAnswer) {
    Resolver::Replace([](const std::string& host) {
        return std::vector<IpAddress>{*IpAddress::Parse(host == "a.test" ? "10.0.0.1" : "10.0.0.2")};
    });
    const auto pinged = std::make_shared<std::atomic<int>>(0);
    Ping::Replace([pinged](const std::string&, std::stop_token) -> std::optional<int> {
        ++*pinged;
        return std::nullopt;
    });
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://a.test:8080", "updateUrl": "http://a.test:8080/res",
        "useBackup": "a.test|b.test", "switchCdnType": 2})");
    list->LoadConfig("scWaitTime 0.5\nscWatchTime 10\n");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
    // Past the watch of 10 s, once both pings have ended unanswered.
    float waited = 0;
    RunUntil([&] { return waited > 12; },
             [&] {
                 const float step = *pinged >= 2 ? 0.05f : 0.0f;
                 waited += step;
                 return step;
             });
    EXPECT_EQ(list->updateUrl, "http://b.test:8080/res");
    list->EndBGTask();
    Ping::Replace(nullptr);
    Resolver::Replace(nullptr);
}

// A script that stops every task while the pings run, or destroys the default task host, left the stopped task
// remembered, and no later failure started the pings again: the launcher stayed on whatever server came next.
TEST(UrlList, ThePingTaskStartsAgainAfterAScriptStoppedIt) {
    const std::function<void()> stops[] = {
        [] { CoroutineHelper::Instance()->StopAllCoroutines(); },
        [] { CoroutineHelper::Instance()->DestroyCoroutineCore(BaseCoroutineHelper::DEFAULT_COROUTINEHELPER); },
    };
    for (const std::function<void()>& stop : stops) {
        MakeFastest("a.test");
        const Ref list = UrlList::FromJson(R"({"baseUrl": "http://a.test", "updateUrl": "http://a.test/res",
            "useBackup": "a.test|b.test|c.test", "switchCdnType": 2})");
        list->LoadConfig("scWaitTime 0.5\nscWatchTime 10\n");
        ASSERT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
        stop();
        // Only the pings sent from here on count. Look-ups that have answered already are pinged inside the next
        // call, so a count of pings taken after it may include some of them, and then waits for pings that never come.
        const auto pinged = MakeFastest("a.test");
        ASSERT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
        ASSERT_EQ(list->updateUrl, "http://c.test/res");
        RunUntil([&] { return list->curCdnUseIdx() == 0; }, [&] { return *pinged >= 3 ? 0.05f : 0.0f; });
        EXPECT_EQ(list->updateUrl, "http://a.test/res");
        list->EndBGTask();
        Ping::Replace(nullptr);
        Resolver::Replace(nullptr);
    }
}

// The ping task kept the addresses of its first run, so a device that was offline then never ranked its servers again:
// each later run pinged nothing, and the task no longer followed the fastest server once the network was back.
TEST(UrlList, ThePingTaskLooksUpAgainTheHostsThatFoundNothing) {
    const auto online = std::make_shared<std::atomic<bool>>(false);
    const auto asked = std::make_shared<std::atomic<int>>(0);
    Resolver::Replace([online, asked](const std::string& host) {
        ++*asked;
        if (!*online)
            return std::vector<IpAddress>{};
        return std::vector<IpAddress>{*IpAddress::Parse(host == "b.test" ? "10.0.0.1" : "10.0.0.2")};
    });
    const auto pinged = std::make_shared<std::atomic<int>>(0);
    Ping::Replace([pinged](const std::string& address, std::stop_token) -> std::optional<int> {
        ++*pinged;
        return address == "10.0.0.1" ? 5 : 50;
    });
    const Ref list = UrlList::FromJson(R"({"baseUrl": "http://a.test", "updateUrl": "http://a.test/res",
        "useBackup": "a.test|b.test", "switchCdnType": 2})");
    list->LoadConfig("scWaitTime 0.5\nscWatchTime 2\n");
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOBAKCDN);
    // Both look-ups answer with nothing, and the task's watch ends.
    float waited = 0;
    RunUntil([&] { return waited > 3; },
             [&] {
                 const float step = *asked >= 2 ? 0.05f : 0.0f;
                 waited += step;
                 return step;
             });
    EXPECT_EQ(*pinged, 0);
    *online = true;
    EXPECT_EQ(list->SwitchCdnState(), DriverConfig::UL_SCS_TOCOMCDN) << "no ranking: the next server";
    RunUntil([&] { return list->curCdnUseIdx() == 1; }, [&] { return *pinged >= 2 ? 0.05f : 0.0f; });
    EXPECT_EQ(list->updateUrl, "http://b.test/res");
    list->EndBGTask();
    Ping::Replace(nullptr);
    Resolver::Replace(nullptr);
}

// "nan" and "inf" read as numbers, but no watch ends after them: the task went on for the whole run whenever one
// server never answered, and no later failure could start the pings again. A watch below 0 ended the task before its
// first frame, and the switch by ping never followed any server.
TEST(UrlList, SecondsThatAreNoUsableTimeKeepTheirDefault) {
    const auto asked = std::make_shared<std::atomic<int>>(0);
    Resolver::Replace([asked](const std::string& host) {
        ++*asked;
        return host == "a.test" ? std::vector<IpAddress>{*IpAddress::Parse("10.0.0.1")} : std::vector<IpAddress>{};
    });
    const auto pinged = std::make_shared<std::atomic<int>>(0);
    Ping::Replace([pinged](const std::string&, std::stop_token) -> std::optional<int> {
        ++*pinged;
        return 5;
    });
    for (const char* seconds : {"nan", "inf", "-1"}) {
        Testing::LogCapture log;
        *pinged = 0;
        *asked = 0;
        const Ref list = UrlList::FromJson(R"({"baseUrl": "http://a.test", "useBackup": "a.test|b.test",
            "switchCdnType": 2})");
        list->LoadConfig(Format("scWaitTime 0.5\nscWatchTime {0}\n", seconds));
        EXPECT_EQ(log.Count("scWatchTime"), 1) << seconds;
        list->SwitchCdnState();
        // Past the default watch of 60 s once the look-ups and the ping have answered.
        float waited = 0;
        RunUntil([&] { return waited > 70; },
                 [&] {
                     const float step = *asked >= 2 && *pinged >= 1 ? 0.5f : 0.0f;
                     waited += step;
                     return step;
                 });
        list->SwitchCdnState();
        // A new ping answers on its own thread, which a loaded machine may run late, so the clock stands still until it
        // has; a task still running from before sends none.
        RunUntil([&] { return *pinged >= 2; }, 0.0f);
        EXPECT_EQ(*pinged, 2) << seconds << ": a failure after the watch pings again";
        list->EndBGTask();
    }
    Ping::Replace(nullptr);
    Resolver::Replace(nullptr);
}

} // namespace
} // namespace Vesk
