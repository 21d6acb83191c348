#include "platform/Samples.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/ChildProcess.h"
#include "support/Content.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

TEST(AndroidPackageDownloadsThreadTest, APartThatDoesNotStartWhereTheFileEndsIsNeverAppended) {
    ChildProcess server{
        {"/usr/bin/python3", SourcePath("tests/platform/web/echo_server.py"), Application::packagePath()}};
    const std::string http = "http://127.0.0.1:" + server.ReadLine();
    const Ref activity = New<AndroidActivity>();
    const Ref receiver = SceneObject::Create("PackageStates")->AddComponent<Turret>();
    activity->Call("setDefaultCallbackGameObj", {std::string("PackageStates")});
    const std::string path = Application::persistentDataPath() + "/pkg/a.zip";

    struct Case {
        const char* url;
        int status;
        const char* file;
        const char* failure;
    };
    // A part from the start is the whole file, which starts it again; the partial file ends at byte 5.
    for (const auto& [url, status, file, failure] :
         {Case{"/part-from-0", 3, "0123456789", ""},
          Case{"/part-from-3", 0, "01234", "a part from byte 3, not from byte 5"}}) {
        WriteFileAtomically(path, AsBytes("01234"));
        receiver->lastMessage.clear();
        activity->Call("callByJson", {std::string("SdkManager.startDownloadBBPkg"),
                                      Format(R"(["1", "pkg", "a.zip", "{0}{1}"])", http, url)});
        // Reports while it downloads come first; one that it failed or finished is the last.
        Json state;
        RunUntil([&] {
            state = Json::TryParse(receiver->lastMessage);
            return state["status"].IsInteger() && state["status"].AsInteger() % 3 == 0;
        });
        EXPECT_EQ(state["status"].AsInteger(), status) << url;
        EXPECT_THAT(state["failMsg"].AsString(), testing::HasSubstr(failure)) << url;
        EXPECT_EQ(ReadTextFile(path), file) << url;
    }
    activity->StopPackageDownloads();
    DestroyImmediate(receiver->sceneObject());
}

TEST(AndroidPackageDownloadsThreadTest, AMessageWaitingForItsFrameDoesNotHoldTheActivity) {
    // A download's thread reports as it stops, also while the activity is destroyed: a message that held the activity
    // then would outlive it. A message for an activity that is gone is dropped.
    const Ref receiver = SceneObject::Create("PackageStates")->AddComponent<Turret>();
    Ref activity = New<AndroidActivity>();
    activity->Call("setDefaultCallbackGameObj", {std::string("PackageStates")});
    for (const char* text : {"delivered", "dropped"}) {
        std::thread([&] { activity->Send("Receive", text); }).join();
        EXPECT_EQ(activity->HolderCount(), 1);
        if (text == std::string_view("dropped"))
            activity = nullptr;
        StepFrames(1);
    }
    EXPECT_EQ(receiver->lastMessage, "delivered");
    DestroyImmediate(receiver->sceneObject());
}

} // namespace
} // namespace Vesk
