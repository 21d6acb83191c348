#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverConfirmView.h"
#include "launcher/driver/DriverDownloadStatusUtil.h"
#include "launcher/driver/DriverLoadView.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/device/Time.h"
#include "platform/net/Resolver.h"
#include "platform/object/Error.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

/// A confirm template as the launcher's content gives it: ConfirmPanel with Title, Msg and Btns/OkBtn/Text.
Ref<DriverConfirmView> MakeView(const char* okName = "OkBtn") {
    const Ref root = SceneObject::Create("Confirm");
    const Ref panel = SceneObject::Create("ConfirmPanel");
    panel->transform()->SetParent(root->transform());
    for (const char* name : {"Title", "Msg"}) {
        const Ref child = SceneObject::Create(name);
        child->AddComponent<Text>();
        child->transform()->SetParent(panel->transform());
    }
    const Ref buttons = SceneObject::Create("Btns");
    buttons->transform()->SetParent(panel->transform());
    const Ref ok = SceneObject::Create(okName);
    ok->AddComponent<Button>();
    ok->transform()->SetParent(buttons->transform());
    const Ref label = SceneObject::Create("Text");
    label->AddComponent<Text>();
    label->transform()->SetParent(ok->transform());
    return DriverConfirmView::Init(root);
}

std::string Label(const Ref<DriverConfirmView>& view) {
    return view->sceneObject()->FindChild("ConfirmPanel/Btns/OkBtn/Text")->GetComponent<Text>()->text();
}

TEST(DriverConfirmView, CountsDownAndConfirmsOnce) {
    const Ref view = MakeView();
    int calls = 0;
    view->ShowConfirmView(
        "Prompt", "m", "Retry", [&] { ++calls; }, 5);
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    std::vector<std::string> labels = {Label(view)};
    for (int second = 0; second < 5; ++second) {
        // A thousandth over the second: the game time is a float, whose rounding at the clock that earlier tests
        // left could otherwise keep a refresh to the next frame.
        StepFrames(10, 0.1f);
        StepFrames(1, 0.001f);
        labels.push_back(Label(view));
    }
    EXPECT_THAT(labels, ElementsAre("Retry(5Second)", "Retry(4Second)", "Retry(3Second)", "Retry(2Second)",
                                    "Retry(1Second)", "Retry(0Second)"));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(view->isActive());
    StepFrames(100, 0.1f);
    EXPECT_EQ(calls, 1);
}

// On frames that do not divide a second, each refresh came a frame late and the delays added up: a 5 s countdown
// confirmed at 6 s, a 3 s one at 3.6 s.
TEST(DriverConfirmView, LongFramesCountEverySecondAndConfirmOnTime) {
    for (const float frame : {0.3f, 1.0f / 3, 0.45f}) {
        SCOPED_TRACE(frame);
        const Ref view = MakeView();
        int calls = 0;
        view->ShowConfirmView(
            "Prompt", "m", "Retry", [&] { ++calls; }, 5);
        const float start = Time::time();
        std::vector<std::string> labels = {Label(view)};
        while (calls == 0 && Time::time() - start < 10) {
            StepFrames(1, frame);
            if (Label(view) != labels.back())
                labels.push_back(Label(view));
        }
        EXPECT_THAT(labels, ElementsAre("Retry(5Second)", "Retry(4Second)", "Retry(3Second)", "Retry(2Second)",
                                        "Retry(1Second)", "Retry(0Second)"));
        EXPECT_EQ(calls, 1);
        EXPECT_LT(Time::time() - start, 5 + std::min(frame, Time::maximumDeltaTime) + 0.01f);
        view->Destroy();
    }
}

// A script's countdown of no number or of one past any whole number once turned into a count that no number held.
TEST(DriverConfirmView, ShowsAnOddCountdownAsAWholeNumber) {
    const Ref view = MakeView();
    const std::vector<std::pair<float, std::string>> cases = {
        {std::numeric_limits<float>::quiet_NaN(), "Retry(0Second)"},
        {1e30f, "Retry(1000000000Second)"},
        {-std::numeric_limits<float>::infinity(), "Retry(-1000000000Second)"},
        {2.5f, "Retry(2Second)"},
    };
    for (const auto& [seconds, label] : cases) {
        view->ShowConfirmView("t", "m", "Retry", nullptr, seconds);
        EXPECT_EQ(Label(view), label) << seconds;
        StepFrames(2, 1);
        view->Hide();
    }
}

// A template whose button is misnamed showed a dialog that no one could press, and said nothing of it.
TEST(DriverConfirmView, NamesWhatItsTemplateLacks) {
    {
        const Testing::LogCapture log;
        MakeView()->Destroy();
        EXPECT_EQ(log.Count("[DriverConfirm] the view"), 0);
    }
    const Testing::LogCapture log;
    const Ref view = MakeView("OKBtn");
    EXPECT_EQ(log.Count("the view Confirm lacks ConfirmPanel/Btns/OkBtn, ConfirmPanel/Btns/OkBtn/Text"), 1);
    view->ShowConfirmView("t", "m", "ok", nullptr, 0);
    EXPECT_TRUE(view->isActive());
    view->Destroy();
}

TEST(DriverConfirmView, ShowsQueuedDialogsInOrder) {
    const Ref view = MakeView();
    std::vector<std::string> order;
    for (const char* message : {"a", "b", "c"})
        view->ShowConfirmView(
            "t", message, "OK", [&order, message] { order.push_back(message); }, 0);
    StepFrames(300, 0.1f);
    EXPECT_TRUE(order.empty()) << "without a countdown a dialog waits for its button";
    // One tap answers one dialog.
    int taps = 0;
    while (view->isActive() && taps < 5) {
        view->sceneObject()->FindChild("ConfirmPanel/Btns/OkBtn")->GetComponent<Button>()->onClick();
        EXPECT_EQ(order.size(), ++taps);
    }
    EXPECT_THAT(order, ElementsAre("a", "b", "c"));
}

TEST(DriverConfirmView, ACallbackThatFailsStillClosesItsDialog) {
    const Testing::LogCapture log;
    const Ref view = MakeView();
    std::vector<std::string> order;
    view->ShowConfirmView(
        "t", "a", "OK", [] { throw std::runtime_error("answer broke"); }, 0);
    view->ShowConfirmView(
        "t", "b", "OK", [&order] { order.push_back("b"); }, 0);
    view->Confirm();
    EXPECT_EQ(log.Count("answer broke"), 1);
    ASSERT_TRUE(view->isActive()) << "the next dialog is shown";
    view->Confirm();
    EXPECT_THAT(order, ElementsAre("b"));
    EXPECT_FALSE(view->isActive());
}

// What an answer does to its own view while it runs: a press that comes again is no second answer, and a dialog that
// it shows in place of its own stays shown.
TEST(DriverConfirmView, AnAnswerThatActsOnItsOwnViewRunsOnceAndKeepsWhatItShows) {
    struct Case {
        const char* name;
        std::function<void(DriverConfirmView&)> answer;
        std::vector<std::string> shownAfter;
    };
    const std::vector<Case> cases = {
        {"presses again", [](DriverConfirmView& view) { view.Confirm(); }, {"b"}},
        {"shows another",
         [](DriverConfirmView& view) { view.ShowConfirmView("t", "c", "OK", nullptr, 0); },
         {"b", "c"}},
        {"hides and shows another",
         [](DriverConfirmView& view) {
             view.Hide();
             view.ShowConfirmView("t", "c", "OK", nullptr, 0);
         },
         {"b", "c"}},
        {"hides and presses the next",
         [](DriverConfirmView& view) {
             view.Hide();
             view.ShowConfirmView("t", "c", "OK", nullptr, 0);
             view.Confirm();
         },
         {"c"}},
    };
    for (const Case& test : cases) {
        const Ref view = MakeView();
        int answers = 0;
        view->ShowConfirmView(
            "t", "a", "OK",
            [&, raw = view.get()] {
                ++answers;
                if (answers < 3)
                    test.answer(*raw);
            },
            0);
        view->ShowConfirmView("t", "b", "OK", nullptr, 0);
        view->Confirm();
        EXPECT_EQ(answers, 1) << test.name;
        std::vector<std::string> shown;
        while (view->isActive() && shown.size() < 5) {
            shown.push_back(view->current()->msg);
            view->Confirm();
        }
        EXPECT_EQ(shown, test.shownAfter) << test.name;
        view->Destroy();
    }
}

TEST(DriverDownloadStatusUtil, RetriesOnTheBackupAndOtherwiseAsks) {
    const Testing::LogCapture log;
    DriverConfig::urlList = UrlList::FromJson(R"({"baseUrl": "http://h1", "updateUrl": "http://h1/res",
        "useBackup": "h1|h2"})");
    const Ref view = MakeView();
    DriverDownloadStatusUtil::SetDownloadConfigData({1, 538, 539, "UpdateFailedInfo1", "failed {0}"});
    int retries = 0;
    const Action retry = [&] { ++retries; };

    DriverDownloadStatusUtil::OnDownLoadFailed(retry, nullptr, "a.ab");
    EXPECT_EQ(retries, 1) << "a backup server takes the retry at once";
    EXPECT_EQ(DriverConfig::urlList->updateUrl, "http://h2/res");
    EXPECT_FALSE(view->isActive());

    DriverDownloadStatusUtil::OnDownLoadFailed(retry, nullptr, "");
    EXPECT_EQ(retries, 1);
    ASSERT_TRUE(view->isActive());
    EXPECT_EQ(view->current()->msg, "UpdateFailedInfo1(538)");
    StepFrames(60, 0.1f);
    EXPECT_EQ(retries, 2) << "the dialog confirms itself";
}

// A failure with no retry callback once moved the run to the backup server and then failed on the missing callback
// with a message that named nothing of it.
TEST(DriverDownloadStatusUtil, RefusesAFailureWithoutARetryBeforeMovingServer) {
    DriverConfig::urlList = UrlList::FromJson(R"({"baseUrl": "http://h1", "updateUrl": "http://h1/res",
        "useBackup": "h1|h2"})");
    const Ref view = MakeView();
    DriverDownloadStatusUtil::SetDownloadConfigData({1, 538, 539, "UpdateFailedInfo1", "failed {0}"});
    EXPECT_THAT([] { DriverDownloadStatusUtil::OnDownLoadFailed(nullptr, nullptr, "a.ab"); },
                ThrowsMessage<ArgumentError>(HasSubstr("no retry callback for the failed download of 'a.ab'")));
    EXPECT_EQ(DriverConfig::urlList->updateUrl, "http://h1/res");
    EXPECT_FALSE(view->isActive());
    view->Destroy();
}

// The switch that follows the pings went back and forth between two backups when neither was the first server, and
// each failure retried at once: the player never saw a dialog, and a failure that came at once recursed for ever.
TEST(DriverDownloadStatusUtil, FailuresInARowOnEveryServerEndOnTheDialog) {
    const Testing::LogCapture log;
    // The pings that the switch starts look their hosts up on threads of their own; the test waits for every answer.
    const auto asked = std::make_shared<std::atomic<int>>(0);
    Resolver::Replace([asked](const std::string&) {
        ++*asked;
        return std::vector<IpAddress>{};
    });
    DriverConfig::urlList = UrlList::FromJson(R"({"baseUrl": "http://h2", "useBackup": "h1|h2|h3",
        "switchCdnType": 2})");
    DriverConfig::urlList->ProcUseBackup();
    DriverConfig::urlList->SetSortedAddresses({"h2", "h3", "h1"});
    const Ref view = MakeView();
    DriverDownloadStatusUtil::SetDownloadConfigData({1, 538, 539, "UpdateFailedInfo1", "failed {0}"});
    int retries = 0;
    Action retry;
    retry = [&] {
        if (++retries < 10)
            DriverDownloadStatusUtil::OnDownLoadFailed(retry, nullptr, "a.ab");
    };
    DriverDownloadStatusUtil::OnDownLoadFailed(retry, nullptr, "a.ab");
    EXPECT_EQ(retries, 2) << "one try on each other server";
    ASSERT_TRUE(view->isActive());
    EXPECT_EQ(view->current()->msg, "UpdateFailedInfo1(538)");
    RunUntil([&] { return *asked >= 3; });
    DriverConfig::urlList->EndBGTask();
    Resolver::Replace(nullptr);
}

TEST(DriverDownloadStatusUtil, WithoutAViewTheCountdownStillRetries) {
    const Testing::LogCapture log;
    DriverConfig::urlList = UrlList::Create();
    int retries = 0;
    DriverDownloadStatusUtil::ShowConfirm("DownloadFailedInfo", 524, [&] { ++retries; });
    EXPECT_EQ(log.Count("DownloadFailedInfo(524)"), 1);
    StepFrames(40, 0.1f);
    EXPECT_EQ(retries, 0);
    StepFrames(20, 0.1f);
    EXPECT_EQ(retries, 1);
}

TEST(DriverDownloadStatusUtil, WithoutAViewADialogWithoutACountdownIsNotLeftSilent) {
    // An exit dialog has nothing to count down: its message takes the loading view's place for good, and nothing
    // closes the launcher before the player can read why it stopped.
    int exits = 0;
    const Ref load = SceneObject::Create("Load");
    const Ref info = SceneObject::Create("ProgInfo");
    info->transform()->SetParent(load->transform());
    const Ref text = info->AddComponent<Text>();
    DriverLoadView::Instance()->Init(load);
    DriverDownloadStatusUtil::ShowDialog(
        "Prompt", "WriteFileFailedInfo(517)", "Exit", [&] { ++exits; }, 0);
    DriverLoadView::Instance()->SetProgress(40);
    StepFrames(100, 0.1f);
    EXPECT_EQ(text->text(), "WriteFileFailedInfo(517)");
    EXPECT_EQ(exits, 0);
    DriverLoadView::Instance()->Destroy();

    // Without the loading view too, nothing can say it, and the answer comes at once, as the game's own dialogs
    // give it without theirs, rather than leave the launcher waiting for good.
    DriverDownloadStatusUtil::ShowDialog(
        "Prompt", "DownloadFailedInfo(524)", "Exit", [&] { ++exits; }, 0);
    EXPECT_EQ(exits, 1);
}

TEST(DriverLoadView, ShowsAProgressSetBeforeItsView) {
    DriverLoadView::Instance()->SetProgress(36);
    const Ref view = SceneObject::Create("Load");
    const Ref info = SceneObject::Create("ProgInfo");
    info->transform()->SetParent(view->transform());
    const Ref text = info->AddComponent<Text>();
    DriverLoadView::Instance()->Init(view);
    EXPECT_EQ(text->text(), "36.00%");
    DriverLoadView::Instance()->SetProgress(72.5f);
    EXPECT_EQ(text->text(), "72.50%");
    DriverLoadView::Instance()->Destroy();
    EXPECT_FALSE(view);

    const Testing::LogCapture log;
    const Ref bare = SceneObject::Create("Load");
    SceneObject::Create("ProgInfo")->transform()->SetParent(bare->transform());
    DriverLoadView::Instance()->Init(bare);
    EXPECT_EQ(log.Count("the view Load has no text at ProgInfo"), 1) << "a ProgInfo without its text widget";
    DriverLoadView::Instance()->Destroy();
}

} // namespace
} // namespace Vesk
