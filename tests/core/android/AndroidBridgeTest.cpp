#include "core/android/NativeProxy.h"
#include "core/device/DESCrypto.h"
#include "core/device/DevBaseConfig.h"
#include "core/device/DevProperty.h"
#include "core/device/DeviceInfo.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/ScreenPolicy.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/io/Json.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/ChildProcess.h"
#include "support/Content.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "support/Served.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using testing::ElementsAre;

class AndroidBridgeTest : public testing::Test {
protected:
    AndroidBridgeTest() {
        // The same lines of a run before would be held back as repeats, and not counted.
        Testing::ForgetLoggedLines();
        AndroidActivity::currentActivity = activity;
        NativeProxy::Init(SceneObject::Create("Main"));
    }

    void Receive(const std::string& message, const std::string& text) {
        activity->Send(message, text);
        StepFrames(1);
    }

    void Answer(const std::string& method, const std::string& reply) {
        activity->DefineJson(method, [reply](const std::string&) { return reply; });
    }

    Testing::LogCapture log;
    const Ref<AndroidActivity> activity = New<AndroidActivity>();
};

TEST_F(AndroidBridgeTest, AnswersEachConfirmOnce) {
    // Ids are never given twice in a run, so the requests of earlier tests have taken the first ones.
    std::vector<std::string> events;
    std::vector<std::string> ids;
    activity->Define("showConfirm", [&](const std::vector<Any>& arguments) {
        ids.push_back(arguments[4].ToString());
        events.push_back("asked");
        return Any();
    });
    for (int request = 0; request < 2; ++request)
        NativeProxy::ShowConfirm(
            "", "", "", "", [&] { events.push_back("ok"); }, [&] { events.push_back("cancel"); });
    NativeProxy::ShowConfirm("", "", "", "", {}, {});
    ASSERT_EQ(ids.size(), 3);
    EXPECT_GE(std::stoull(ids[0]), 1);
    EXPECT_EQ(std::stoull(ids[1]), std::stoull(ids[0]) + 1);
    EXPECT_EQ(std::stoull(ids[2]), std::stoull(ids[0]) + 2);

    const std::string unknown = std::to_string(std::stoull(ids[2]) + 6);
    for (const std::string& answer : {ids[1] + "\n", ids[0] + "\n1", ids[0] + "\n1", ids[2] + "\n1", unknown + "\n1",
                                      std::string("x\n1"), std::string("1"), std::string()})
        Receive("NCallShowConfirm", answer);
    EXPECT_THAT(events, ElementsAre("asked", "asked", "asked", "cancel", "ok"));
    EXPECT_EQ(log.Count("NCallShowConfirm callback(True) error (the request gave no OK callback)"), 1);
    EXPECT_EQ(log.Count("format is error"), 2);
    EXPECT_EQ(log.Count("data is null or empty"), 1);
}

TEST_F(AndroidBridgeTest, ABridgeCallThatFailsOrAnswersJunkSaysSoAndLeavesNothingBehind) {
    std::vector<std::string> events;
    std::string id;
    activity->Define("showConfirm", [&](const std::vector<Any>& arguments) -> Any {
        id = arguments[4].ToString();
        throw Error("no dialog today");
    });
    EXPECT_THROW(NativeProxy::ShowConfirm(
                     "", "", "", "", [&] { events.push_back("ok"); }, [&] { events.push_back("cancel"); }),
                 Error);
    Receive("NCallShowConfirm", id + "\n1");
    EXPECT_TRUE(events.empty()) << "a request that failed to go out has no callback left to answer";

    // Ids run over the whole unsigned range, and anything else is malformed.
    for (const char* answer : {"18446744073709551615\n1", "18446744073709551616\n1", "-1\n1", " 1\n1", "1x\n1"})
        Receive("NCallShowConfirm", answer);
    EXPECT_EQ(log.Count("callbackID: 18446744073709551615"), 1);
    EXPECT_EQ(log.Count("format is error"), 4);

    struct Case {
        const char* what;
        AndroidActivity::Method callByJson;
        const char* error;
    };
    const Case cases[] = {
        {"no answer", [](const std::vector<Any>&) { return Any(); }, "answered SdkManager.getIsDowningApk with nil"},
        {"a number", [](const std::vector<Any>&) { return Any(7); }, "answered SdkManager.getIsDowningApk with "},
        {"an error", [](const std::vector<Any>&) -> Any { throw Error("the SDK broke"); }, "the SDK broke"},
    };
    for (const Case& c : cases) {
        activity->Define("callByJson", c.callByJson);
        try {
            NativeProxy::CommonCallNative("SdkManager.getIsDowningApk", "");
            ADD_FAILURE() << c.what << " passed for an answer";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.error)) << c.what;
        }
    }
    EXPECT_EQ(DevProperty::RestartGame(5), -1);
    EXPECT_EQ(log.Count("RestartGame Error (the SDK broke)"), 1);
}

TEST_F(AndroidBridgeTest, APackageDownloadFinishesOnlyWithTheWholeFile) {
    using namespace Testing;
    Pack({{"whole.zip", "0123456789"}});
    ChildProcess server{
        {"/usr/bin/python3", SourcePath("tests/platform/web/echo_server.py"), Application::packagePath()}};
    const std::string http = "http://127.0.0.1:" + server.ReadLine();
    std::vector<Json> reports;
    NativeProxy::setPackageDownloadInfo = [&](const std::string& json) { reports.push_back(Json::Parse(json)); };
    const ScopeExit forget([] { NativeProxy::setPackageDownloadInfo = nullptr; });

    struct Case {
        const char* path;
        int status;
        int64_t size;
        const char* failure;
    };
    const Case cases[] = {
        {"/short-range", 0, 4, "The download ended at 4 of 10 bytes"},
        {"/whole.zip", 3, 10, ""},
    };
    for (const Case& c : cases) {
        reports.clear();
        const Json arguments = Json::Array{c.path + 1, "pk", std::string(c.path + 1) + ".dlt6", http + c.path};
        ASSERT_EQ(NativeProxy::CommonCallNative("SdkManager.startDownloadBBPkg", arguments.ToString()), "true");
        RunUntilServed([&] { return !reports.empty() && reports.back()["status"].AsInteger() != 1; }, 0.05f);
        const Json& last = reports.back();
        EXPECT_EQ(std::tuple(last["status"].AsInteger(), last["curSize"].AsInteger(), last["failMsg"].AsString()),
                  std::tuple(c.status, c.size, c.failure))
            << c.path;
    }
}

TEST_F(AndroidBridgeTest, TheDeviceStepsOfTheStartSurviveAFailedCall) {
    for (const char* method : {"UtilsManager.getWifiInfo", "UtilsManager.getRotationSetting"})
        activity->DefineJson(method, [](const std::string&) -> std::string { throw Error("the SDK is not ready"); });
    Answer("UtilsManager.getNetworkStatus", "6");
    EXPECT_NO_THROW(DevProperty::UpdateDeviceInfo());
    EXPECT_EQ(DeviceInfo::nm, "4G") << "the network is asked all the same";
    bool canRotate = true;
    EXPECT_NO_THROW(canRotate = DevProperty::IsOpenRotationSetting());
    EXPECT_FALSE(canRotate);
    EXPECT_EQ(log.Count("the SDK is not ready"), 2);
}

TEST_F(AndroidBridgeTest, PassesMessagesToLuaOnlyWhileBound) {
    Testing::Script script;
    script.Run("NativeInterface = {HandleNativeCall = function(text) assert(text ~= 'bad') heard = text end}");
    Receive("HandleNativeCall", "early");
    NativeProxy::PrepareLuaCall(script.vm->Globals());
    Receive("HandleNativeCall", "{0}");
    Receive("HandleNativeCall", "bad");
    NativeProxy::PrepareLuaCall(nullptr);
    Receive("HandleNativeCall", "late");

    script.Run("check.equal(heard, '{0}')");
    EXPECT_EQ(log.Count("(==null) argv="), 2);
    EXPECT_EQ(log.Count("异常, jsonStr=bad"), 1);

    // Values of another kind count as missing, so that the scripts' start does not fail over them.
    for (const char* value : {"NativeInterface = 5", "NativeInterface = {HandleNativeCall = 7}"}) {
        script.Run(value);
        EXPECT_NO_THROW(NativeProxy::PrepareLuaCall(script.vm->Globals())) << value;
    }
    Receive("HandleNativeCall", "unbound");
    EXPECT_EQ(log.Count("(==null) argv=unbound"), 1);
    EXPECT_EQ(log.Count("HandleNativeCall is not a function (integer)"), 1);
}

TEST_F(AndroidBridgeTest, ParsesReportsAndNetworkChanges) {
    Receive("NCallApmSystem", "7^ann^12^nobody hears this");
    Receive("NCallSetDownloadBBPkgState", "{}");
    EXPECT_EQ(log.Count("调用ApmSystem失败"), 0) << "a report without a sender is not malformed";
    EXPECT_EQ(log.Count("has no package downloader to tell ({})"), 1);

    std::vector<std::string> reports;
    NativeProxy::sendReport = [&](int server, const std::string& user, int code, const std::string& message) {
        reports.push_back(fmt::format("{} {} {} {}", server, user, code, message));
    };
    // The sender outlives the test, and would write to this frame when the test runs again.
    const ScopeExit forget([] { NativeProxy::sendReport = nullptr; });
    for (const char* text : {"7^ann^12^crashed^more", "7^ann^12", "x^ann^12^crashed"})
        Receive("NCallApmSystem", text);
    EXPECT_THAT(reports, ElementsAre("7 ann 12 crashed"));
    EXPECT_EQ(log.Count("调用ApmSystem失败"), 2);

    Receive("NCallNetworkChange", "7");
    Receive("NCallNetworkChange", "fast");
    EXPECT_EQ(DeviceInfo::nm, "移动网络:7");
    Receive("NCallError", "a {0} b {");
    EXPECT_EQ(log.Count("a {0} b {"), 1);
}

// The launcher's bridge is the one announced until the game's takes over, and the game's update asks before a large
// download over a mobile network by the type it last heard: a change heard by the launcher's bridge was once lost.
TEST_F(AndroidBridgeTest, TheLaunchersBridgeHearsNetworkChangesToo) {
    const ScopeExit restore([was = DeviceInfo::nm] { DeviceInfo::nm = was; });
    BaseNativeProxy::Init(SceneObject::Create("Driver"));
    for (const auto& [type, text] : {std::pair{"6", "4G"}, {"1", "未连接"}, {"3", "WIFI"}}) {
        Receive("NCallNetworkChange", type);
        EXPECT_EQ(DeviceInfo::nm, text);
    }
    EXPECT_EQ(log.Count("has no receiver"), 0);
}

TEST_F(AndroidBridgeTest, KeepsDeviceFieldsOnMalformedOrMissingAnswers) {
    Answer("UtilsManager.getWifiInfo", "home:54:3");
    DevProperty::UpdateDeviceInfo();
    Answer("UtilsManager.getWifiInfo", "a:b:1:2");
    Answer("UtilsManager.getNetworkStatus", "6");
    DevProperty::UpdateDeviceInfo();
    AndroidActivity::currentActivity = nullptr;
    DevProperty::UpdateDeviceInfo();

    EXPECT_EQ(std::tuple(DeviceInfo::WifiName, DeviceInfo::WifiSpeed, DeviceInfo::WifiStrength, DeviceInfo::nm),
              std::tuple("home", 54, 3, "4G"));
    EXPECT_EQ(log.Count("Android can't call UtilsManager.getNetworkStatus"), 1);
    EXPECT_EQ(DevProperty::RestartGame(5), -1);
    Testing::Script().Run("check.equal(native.NativeProxy.CsCallNative('share', 'a', 2), nil)");
    EXPECT_EQ(log.Count("Android can't call share\n    par: a\n    par: 2"), 1);
}

TEST_F(AndroidBridgeTest, FollowsTheRotationSettingUnlessACallbackDoes) {
    DevBaseConfig::ApplyScreenRotationSetting();
    EXPECT_EQ(ScreenPolicy::orientation, ScreenOrientation::AutoRotation);

    Answer("UtilsManager.getRotationSetting", "TRUE");
    SystemInfo::deviceOrientation = DeviceOrientation::LandscapeRight;
    DevBaseConfig::SetScreenRotationFunc([](bool) { return true; });
    DevBaseConfig::ApplyScreenRotationSetting();
    EXPECT_EQ(ScreenPolicy::orientation, ScreenOrientation::AutoRotation);
    DevBaseConfig::SetScreenRotationFunc([](bool) { return false; });
    DevBaseConfig::ApplyScreenRotationSetting();
    EXPECT_EQ(ScreenPolicy::orientation, ScreenOrientation::LandscapeRight);
}

TEST(DESCryptoTest, EncryptsAsOpenSslDoesWithTheLibrarysKey) {
    Settings::Set("deskey.resource", "12345678");
    const Bytes key = DESCrypto::GetResNumber();
    // printf module | openssl enc -des-cbc -provider legacy -K 3132333435363738 -iv 3132333435363738
    const Bytes encrypted = {0xec, 0x02, 0xf3, 0xba, 0x7b, 0x91, 0xa5, 0x21};
    EXPECT_EQ(DESCrypto::Encrypt(AsBytes("module"), key), encrypted);
    EXPECT_EQ(AsText(DESCrypto::Decrypt(encrypted, key)), "module");
    EXPECT_EQ(DESCrypto::Encrypt({}, key).size(), 8u);
    EXPECT_THROW(DESCrypto::Decrypt(encrypted, DESCrypto::GetIndexNumber()), DataError);
    EXPECT_THROW(DESCrypto::Encrypt({}, AsBytes("short")), ArgumentError);
}

TEST(DESCryptoTest, InputThatCannotBeRightSaysWhatIsWrong) {
    const auto Owned = [](std::string_view text) {
        const ByteView bytes = AsBytes(text);
        return Bytes(bytes.begin(), bytes.end());
    };
    const Bytes key = Owned("12345678");
    const Bytes encrypted = DESCrypto::Encrypt(AsBytes("a module of some length"), key);
    Bytes damaged = encrypted;
    damaged.back() ^= 0x5a;
    struct Case {
        const char* what;
        bool encrypt;
        Bytes data;
        Bytes key;
        const char* error;
    };
    const Case cases[] = {
        {"a short key", true, Owned("text"), Owned("1234567"), "8 bytes long, not 7"},
        {"a long key", false, encrypted, Owned("123456789"), "8 bytes long, not 9"},
        {"no key", true, {}, {}, "8 bytes long, not 0"},
        {"nothing to decrypt", false, {}, key, "not 0 bytes"},
        {"part of a block", false, Bytes(encrypted.begin(), encrypted.end() - 1), key, "not 23 bytes"},
        {"a block too many", false, Owned("123456789"), key, "not 9 bytes"},
        {"a damaged last block", false, damaged, key, "Bad padding"},
    };
    for (const Case& c : cases) {
        try {
            const Bytes result = c.encrypt ? DESCrypto::Encrypt(c.data, c.key) : DESCrypto::Decrypt(c.data, c.key);
            ADD_FAILURE() << c.what << " gave " << result.size() << " bytes";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.error)) << c.what;
        }
    }
}

} // namespace
} // namespace Vesk
