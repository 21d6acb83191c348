#include "platform/web/Uri.h"
#include "resources/Answers.h"
#include "resources/simple/SimpleDownloader.h"
#include "resources/simple/SimpleLoader.h"
#include "support/DevServer.h"
#include "support/Served.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <limits>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

/// The clock stands still while a download waits for the server, unless its time-out is what the test waits for.
void RunToEnd(const Routine& routine, bool timesOut = false) {
    const Ref<Task> task = CoroutineHelper::Instance()->StartCoroutine(routine);
    const auto isOver = [&] { return !task->isRunning(); };
    if (timesOut)
        RunUntil(isOver, 0.005f);
    else
        RunUntilServed(isOver, 0.005f);
}

/// Binds a socket to a free loopback port and listens on it; gives the server's address.
std::string ListenOnLoopback(int listener) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return Format("http://127.0.0.1:{0}", ntohs(address.sin_port));
}

TEST(SimpleLoaderTest, LoadsTheLastAssetOfABundleOrTheRawFileAndPrefersThePersistentCopy) {
    Pack({{"A.ab/A.txt", "first"}, {"A.ab/B.txt", "last"}, {"note.txt", "package"}});
    Pack({{"note.txt", "persistent"}}, PathUtils::resRoot());
    std::vector<std::string> texts;
    const auto read = [&](Any obj) { texts.push_back(obj.IsNone() ? "none" : *SimpleLoader::GetText(obj)); };
    const auto brokenProgress = [](float) { throw Error("a broken caller"); };
    for (const char* path : {"A.ab", "Missing.ab", "note.txt", "missing.txt"})
        RunToEnd(SimpleLoader::Load(path, read, brokenProgress, true));
    RunToEnd(SimpleLoader::LoadText(
        "note.txt", [&](Any text) { texts.push_back(text.Get<std::string>()); }, nullptr, false));
    EXPECT_THAT(texts, testing::ElementsAre("last", "none", "persistent", "none", "package"));
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST(SimpleLoaderTest, ALoadWhoseOwnerGoesLeavesTheBundleClosedForTheNext) {
    Pack({{"A.ab/A.txt", "first"}, {"A.ab/B.txt", "last"}});
    // The bundle opens, and then its asset loads, over the first few frames.
    for (int frames = 0; frames < 6; ++frames) {
        const Ref<Transform> owner = SceneObject::Create()->transform();
        owner->StartCoroutine(SimpleLoader::Load("A.ab", nullptr, nullptr, false));
        StepFrames(frames);
        DestroyImmediate(owner->sceneObject());
        Settle();
        EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty()) << frames;
    }
    std::string text;
    RunToEnd(SimpleLoader::Load(
        "A.ab", [&](Any asset) { text = *SimpleLoader::GetText(asset); }, nullptr, false));
    EXPECT_EQ(text, "last");
}

TEST(SimpleLoaderTest, AFileOfTheWrongKindFailsAndTheLogSaysWhy) {
    Pack({{"wrong-kind.txt", "no picture, no bundle"}, {"OnlyScene.ab/Start.scene", "{}"}});
    const LogCapture log;
    std::vector<bool> isNone;
    const auto record = [&](Any obj) { isNone.push_back(obj.IsNone()); };
    RunToEnd(SimpleLoader::LoadTexture2D("wrong-kind.txt", record, nullptr, false));
    RunToEnd(SimpleLoader::LoadAB("wrong-kind.txt", record, nullptr, false));
    RunToEnd(SimpleLoader::LoadBytes("wrong-kind.txt", record, nullptr, false));
    // A bundle that opens and holds no asset fails as well: without a word, the loading view was simply missing.
    RunToEnd(SimpleLoader::Load("OnlyScene.ab", record, nullptr, false));
    EXPECT_THAT(isNone, testing::ElementsAre(true, true, false, true));
    EXPECT_EQ(log.Count("the file is not a picture"), 1);
    EXPECT_EQ(log.Count("the file is not a bundle"), 1);
    EXPECT_EQ(log.Count("ab load not have asset"), 1);
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST(SimpleDownloaderTest, NamesAndEscapesAddresses) {
    for (const auto& [url, expected] : {std::pair{"Arbor/UI/a.ab", "Arbor/UI/a_3.ab"},
                                        {"s://h.x/p/file", "s://h.x/p/file_3"},
                                        {"a.txt", "a_3.txt"},
                                        {"a.b\\c", "a.b\\c_3"},
                                        {".a", ".a_3"},
                                        {"", ""}})
        EXPECT_EQ(SimpleDownloader::UVRFileUrl(url, 3), expected);
    EXPECT_EQ(SimpleDownloader::UVRFileUrl("h/a.ab?v={0}", "md5", 3), "h/a_3.ab?v=md5");
    EXPECT_EQ(SimpleDownloader::UVRFileUrl("h/a.ab?v={1}", "md5", 3), "h/a.ab?v={1}");
    EXPECT_EQ(EscapeUri("http://h/a b%20é%2x%?q=[1]&r#f"), "http://h/a%20b%20%C3%A9%252x%25?q=[1]&r#f");
}

TEST(SimpleDownloaderTest, TriesThreeTimesWithFreshQueriesAndCallsBackOnce) {
    DevServer server;
    const std::string url = server.Serve("list.txt", "body");
    std::vector<std::string> results;
    const auto finished = [&](bool ok, Ref<WebRequest> request) { results.push_back(ok ? request->text() : "failed"); };

    server.SetFault("*", "404", 0, 2);
    RunToEnd(SimpleDownloader::DownloadFile(url, true, finished, nullptr, nullptr, false, {{{"X-Key", "7"}}}));
    const auto requests = server.Requests("/list");
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].fields.at("v").size(), 19);
    EXPECT_NE(requests[1].query, requests[2].query);
    EXPECT_EQ(requests[2].headers.at("x-key"), "7");

    const float stallLimit = std::exchange(SimpleDownloader::timeOutLimit, 0.2f);
    server.SetFault("*", "silent");
    RunToEnd(SimpleDownloader::DownloadFile(url, false, finished), true);
    SimpleDownloader::timeOutLimit = stallLimit;
    EXPECT_FALSE(SimpleDownloader::DownloadURFile("{1}", "v", finished));
    EXPECT_THAT(results, testing::ElementsAre("body", "failed", "failed"));
}

// A script's time that was NaN or infinite once kept a stalled try, or the pause before the next, from ever ending.
TEST(SimpleDownloaderTest, ATimeThatIsNoFiniteNumberStillEndsTheDownload) {
    DevServer server;
    const std::string url = server.Serve("list.txt", "body");
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    const std::tuple<float*, const char*, const char*, float> cases[] = {
        {&SimpleDownloader::timeOutLimit, "timeOutLimit", "silent", nan},
        {&SimpleDownloader::RETRY_WAITTIME, "RETRY_WAITTIME", "404", nan},
        {&SimpleDownloader::timeOutLimit, "timeOutLimit", "silent", infinity},
        {&SimpleDownloader::RETRY_WAITTIME, "RETRY_WAITTIME", "404", infinity},
    };
    for (const auto& [setting, name, fault, value] : cases) {
        const float kept = std::exchange(*setting, value);
        server.SetFault("*", fault);
        const LogCapture log;
        std::vector<bool> results;
        RunToEnd(SimpleDownloader::DownloadFile(url, false, [&](bool ok, Ref<WebRequest>) { results.push_back(ok); }),
                 true);
        *setting = kept;
        EXPECT_EQ(results, std::vector{false}) << name;
        EXPECT_EQ(log.Count(Format("{0} must be a finite number, not {1}", name, value)), 1) << name;
    }
}

TEST(SimpleDownloaderTest, TheLogAndTheLastCallbackSayWhyATryFailed) {
    DevServer server;
    const std::string url = server.Serve("list.txt", "body");
    const float stallLimit = std::exchange(SimpleDownloader::timeOutLimit, 0.2f);
    // A try that times out once said nothing of why, and the caller saw a request that had not failed.
    for (const auto& [fault, expected] : {std::pair{"404", "HTTP status 404"}, {"silent", "Request timeout"}}) {
        server.SetFault("*", fault);
        const LogCapture log;
        std::string error = "none";
        bool hasFailed = false;
        RunToEnd(SimpleDownloader::DownloadFile(url, false,
                                                [&](bool, Ref<WebRequest> request) {
                                                    error = request->error();
                                                    hasFailed = request->hasFailed();
                                                }),
                 fault == std::string("silent"));
        EXPECT_EQ(error, expected) << fault;
        EXPECT_TRUE(hasFailed) << fault;
        EXPECT_EQ(log.Count(Format("download failed ({0})-({1})", url, expected)), 3) << fault;
    }
    SimpleDownloader::timeOutLimit = stallLimit;

    const LogCapture log;
    int refused = 0;
    RunToEnd(SimpleDownloader::DownloadFile(url, false,
                                            [&](bool ok, Ref<WebRequest> request) { refused += !ok && !request; },
                                            nullptr, nullptr, false, {{{"Not:A:Name", "7"}}}));
    EXPECT_EQ(refused, 1) << "a header that cannot be sent fails the download";
    EXPECT_EQ(log.Count("the request cannot be made"), 1);

    Script script;
    script.Run(R"(
        local routine = native.SimpleDownloader.DownloadURFile("{1}", "v", function(ok, request)
            called = not ok and request == nil
        end)
        assert(routine == nil and called)
    )");
}

// A try once counted only the bytes that came back, so one whose form went out slowly timed out while it was still
// sending, and so did each try after it: a form larger than a few seconds of the link never reached the server.
TEST(SimpleDownloaderTest, ATryThatIsStillSendingItsFormIsNotTimedOut) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 64 * 1024;
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const std::string url = ListenOnLoopback(listener) + "/form";

    // Far more than the sockets hold, so that the form goes out only as fast as the server reads it.
    const auto form = New<WebForm>();
    form->AddField("picture", std::string(24 << 20, 'A'));
    const size_t whole = form->data().size();
    std::optional<std::string> result;
    CoroutineHelper::Instance()->StartCoroutine(SimpleDownloader::DownloadFile(
        url, false, [&](bool ok, Ref<WebRequest> request) { result = ok ? request->text() : request->error(); },
        nullptr, form));

    int peer = -1;
    RunUntil([&] { return poll(std::array{pollfd{listener, POLLIN, 0}}.data(), 1, 0) > 0; }, 0);
    peer = accept(listener, nullptr, nullptr);
    std::string request;
    Bytes chunk(64 * 1024);
    // Two MiB in each half second: more than the try's time-out in all, never as long without a byte going out.
    while (!result &&
           (request.find("\r\n\r\n") == request.npos || request.size() - request.find("\r\n\r\n") - 4 < whole)) {
        for (size_t read = 0; read < (2 << 20);) {
            const ssize_t count = recv(peer, chunk.data(), chunk.size(), MSG_DONTWAIT);
            if (count <= 0)
                break;
            request.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(count));
            read += static_cast<size_t>(count);
        }
        StepFrames(2, 0);
        StepFrames(1, 0.5f);
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody";
    send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
    RunUntil([&] { return result.has_value(); }, 0);
    close(peer);
    close(listener);
    EXPECT_EQ(result, "body");
}

// The status of a try was read only once its body was complete, so a 404 whose body stalled failed after the stall as
// "Request timeout", and a long stall limit kept the try waiting that long for a body that says nothing of use.
TEST(SimpleDownloaderTest, AnErrorStatusFailsTheTryWithoutWaitingForItsBody) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const std::string url = ListenOnLoopback(listener) + "/list.txt";
    const int tries = std::exchange(SimpleDownloader::MAX_RETRYTIME, 1);
    const float stallLimit = std::exchange(SimpleDownloader::timeOutLimit, 1000.0f);
    const LogCapture log;
    std::optional<std::pair<int, std::string>> result;
    const Ref<Task> task = CoroutineHelper::Instance()->StartCoroutine(
        SimpleDownloader::DownloadFile(url, false, [&](bool ok, Ref<WebRequest> request) {
            result.emplace(ok ? 0 : request->responseCode(), request->error());
        }));

    RunUntil([&] { return poll(std::array{pollfd{listener, POLLIN, 0}}.data(), 1, 0) > 0; }, 0);
    const int peer = accept(listener, nullptr, nullptr);
    const std::string head = "HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\nnot";
    send(peer, head.data(), head.size(), MSG_NOSIGNAL);
    // No time passes on the clock, so only the status can end the try.
    for (int frame = 0; frame < 2000 && !result; ++frame) {
        StepFrames(1, 0);
        if (frame % 100 == 99)
            poll(nullptr, 0, 1);
    }
    CoroutineHelper::Instance()->StopCoroutine(task);
    SimpleDownloader::MAX_RETRYTIME = tries;
    SimpleDownloader::timeOutLimit = stallLimit;
    close(peer);
    close(listener);
    EXPECT_EQ(result, std::pair(404, std::string("HTTP status 404")));
    EXPECT_EQ(log.Count(Format("download failed ({0})-(HTTP status 404)", url)), 1);
}

} // namespace
