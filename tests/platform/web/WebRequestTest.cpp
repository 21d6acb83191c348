#include "platform/web/WebRequest.h"

#include "platform/device/Settings.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "platform/web/BundleCache.h"
#include "platform/web/HttpTransfer.h"
#include "support/Allocations.h"
#include "support/ChildProcess.h"
#include "support/Content.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Vesk {
namespace {

using namespace Testing;

class WebRequestThreadTest : public testing::Test {
protected:
    /// Without a single frame.
    static Ref<WebRequest> Finish(const Ref<WebRequest>& request) {
        request->Send();
        while (!request->isDone())
            std::this_thread::yield();
        return request;
    }

    const std::string folder = Application::packagePath();
    ChildProcess server{{"/usr/bin/python3", SourcePath("tests/platform/web/echo_server.py"), folder}};
    const std::string http = "http://127.0.0.1:" + server.ReadLine();
    const std::string https = "https://127.0.0.1:" + server.ReadLine();
};

TEST_F(WebRequestThreadTest, FetchesEveryKindOfAddress) {
    Pack({{"a b.txt", "\xEF\xBB\xBFhello"}});
    EXPECT_TRUE(Finish(WebRequest::Get(https + "/a b.txt"))->isNetworkError()) << "the certificate is unknown";
    Settings::Set("web.certificateFile", folder + "/cert.pem");
    for (const std::string& base : {http + '/', https + '/', "file://" + folder + '/', folder + '/', std::string()})
        EXPECT_EQ(Finish(WebRequest::Get(base + "a b.txt"))->text(), "hello") << base;

    const std::string target = Application::persistentDataPath() + "/new/folder/file";
    Finish(WebRequest::GetFile(http + "/a%20b.txt", target));
    EXPECT_TRUE(Finish(WebRequest::GetFile(http + "/missing", target))->isHttpError());
    // The error page that a file request does not save was once held whole, however long a server made it.
    const Ref<WebRequest> refused = Finish(WebRequest::GetFile(http + "/long-error", target));
    EXPECT_TRUE(refused->isHttpError());
    EXPECT_EQ(refused->text(), std::string(64 * 1024, 'e'));
    EXPECT_EQ(Finish(WebRequest::Get(http + "/long-error"))->data().size(), 1 << 20) << "a plain request keeps all";
    EXPECT_EQ(ReadTextFile(target), "hello");
    Settings::Set("web.certificateFile", Json());
}

/// A redirect may lead from http to http, but not from https into the clear, where a form or a query would be read.
TEST_F(WebRequestThreadTest, ARedirectDoesNotLeaveHttps) {
    Pack({{"a.txt", "hello"}});
    Settings::Set("web.certificateFile", folder + "/cert.pem");
    EXPECT_EQ(Finish(WebRequest::Get(http + "/to-plain/a.txt"))->text(), "hello");
    const Ref form = New<WebForm>();
    form->AddField("password", "hunter2");
    for (const Ref<WebRequest>& request :
         {WebRequest::Get(https + "/to-plain/a.txt"), WebRequest::Post(https + "/to-plain/", form)}) {
        EXPECT_TRUE(Finish(request)->isNetworkError()) << request->url();
        EXPECT_THAT(request->error(), testing::HasSubstr("after a redirect from https only https")) << request->url();
    }
    Settings::Set("web.certificateFile", Json());
}

TEST_F(WebRequestThreadTest, TellsNetworkErrorsFromErrorStatuses) {
    const Ref<WebRequest> missing = Finish(WebRequest::Get(http + "/missing"));
    EXPECT_TRUE(missing->isHttpError() && !missing->isNetworkError() && missing->responseCode() == 404);
    for (const std::string& url :
         {http + "/cut", folder + "/missing", std::string("../x"), std::string("ftp://127.0.0.1/")}) {
        const Ref<WebRequest> request = Finish(WebRequest::Get(url));
        EXPECT_TRUE(request->isNetworkError() && !request->isHttpError() && !request->error().empty()) << url;
    }
}

/// A redirect that is not followed carries no file: its body, or no body at all, stood for the file as a success.
TEST_F(WebRequestThreadTest, AnAnswerThatIsNoSuccessFailsAndLeavesTheFile) {
    Pack({{"old.txt", "old"}});
    const std::string target = folder + "/old.txt";
    for (const auto& [path, status] : {std::pair("/moved-nowhere", 302), {"/not-modified", 304}, {"/choices", 300}}) {
        const Ref<WebRequest> request = Finish(WebRequest::Get(http + path));
        EXPECT_TRUE(request->isHttpError() && request->hasFailed()) << path;
        EXPECT_EQ(request->responseCode(), status) << path;
        EXPECT_EQ(request->error(), "HTTP status " + std::to_string(status)) << path;
        EXPECT_TRUE(Finish(WebRequest::GetFile(http + path, target))->isHttpError()) << path;
        EXPECT_EQ(ReadTextFile(target), "old") << path;
    }
}

TEST_F(WebRequestThreadTest, ABodyThatIsNotWholeFailsAndSaysWhatBroke) {
    // The library lets the first two pass as whole: a length beyond its numbers counts as none, and of two lengths
    // it believes the last.
    const std::pair<const char*, const char*> cases[] = {
        {"/overflowing-length", "Content-Length \"99999999999999999999\" is no count of bytes"},
        {"/two-lengths", "has 10 bytes, but its Content-Length is 5"},
        {"/bad-chunk", "hexadecimal sequence in chunked-encoding"},
        {"/part-from-3", "a part of the body, where the whole was asked for"},
    };
    for (const auto& [path, error] : cases) {
        const Ref<WebRequest> request = Finish(WebRequest::Get(http + path));
        EXPECT_TRUE(request->isNetworkError()) << path;
        EXPECT_THAT(request->error(), testing::HasSubstr(error)) << path;
    }
    const Ref<WebRequest> asked = WebRequest::Get(http + "/part-from-3");
    asked->SetRequestHeader("Range", "bytes=3-");
    EXPECT_EQ(Finish(asked)->text(), "3456789");
}

/// A caller that must not hold whatever a server sends takes at most its limit of a body.
TEST_F(WebRequestThreadTest, ABodyBeyondTheLimitFailsWithoutBeingHeld) {
    Pack({{"ten.txt", "0123456789"}});
    for (const int64_t limit : {-1, 10, 9}) {
        const Ref<WebRequest> request = WebRequest::Get(http + "/ten.txt");
        request->bodyLimit = limit;
        EXPECT_EQ(Finish(request)->isNetworkError(), limit == 9) << limit;
        EXPECT_EQ(request->text(), limit == 9 ? "" : "0123456789") << limit;
    }
    const Ref<WebRequest> echo = WebRequest::Post(http + "/", Bytes(1 << 20, 'x'), "text/plain");
    echo->bodyLimit = 1000;
    EXPECT_TRUE(Finish(echo)->isNetworkError());
    EXPECT_THAT(echo->error(), testing::HasSubstr("longer than 1000 bytes"));
    EXPECT_LE(echo->downloadedBytes(), 1000);
    EXPECT_TRUE(echo->data().empty());
}

TEST_F(WebRequestThreadTest, RequestsPolledInTurnPumpOnceARoundAndAllFinish) {
    // Four at a time, which the test server's backlog takes without a second's pause.
    std::vector<Ref<WebRequest>> stalled;
    for (int i = 0; i < 4; ++i)
        stalled.push_back(WebRequest::Get(http + "/stall")->Send());
    const auto pumpsOfARound = [&] {
        const uint64_t before = HttpTransfer::PumpCount();
        for (const Ref<WebRequest>& request : stalled)
            request->isDone();
        return HttpTransfer::PumpCount() - before;
    };
    EXPECT_EQ(pumpsOfARound(), 1);
    StepFrames(1);
    EXPECT_EQ(pumpsOfARound(), 0) << "the frame has moved them all on";
    std::ranges::for_each(stalled, &WebRequest::Abort);

    Pack({{"a.txt", "a"}});
    std::vector<Ref<WebRequest>> requests;
    for (int i = 0; i < 4; ++i)
        requests.push_back(WebRequest::Get(http + "/a.txt")->Send());
    // Without a frame, every request is asked in each round, as a caller that awaits each of them does.
    for (size_t done = 0; done < requests.size(); std::this_thread::yield())
        done =
            size_t(std::ranges::count_if(requests, [](const Ref<WebRequest>& request) { return request->isDone(); }));
    for (const Ref<WebRequest>& request : requests)
        EXPECT_EQ(request->text(), "a");
}

TEST_F(WebRequestThreadTest, ShowsProgressWithoutALengthAndGivesUpOnAStall) {
    const Ref<WebRequest> request = WebRequest::Get(http + "/stall")->Send();
    RunUntil([&] { return request->downloadProgress() > 0; });
    StepFrames(1, 59);
    EXPECT_FALSE(request->isDone());
    StepFrames(1, 2);
    EXPECT_TRUE(request->isNetworkError());
}

// Each header line that came was counted as traffic, so a server that sent them one at a time without end never
// stalled the request, and whoever waited for it waited for good.
TEST_F(WebRequestThreadTest, HeadersThatNeverEndStallTheRequest) {
    const Ref<WebRequest> request = WebRequest::Get(http + "/endless-headers")->Send();
    request->stallLimit = 10;
    // Frames of a second, a few header lines apart.
    RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return request->isDone();
        },
        1);
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->error(), "Request timeout");
}

TEST_F(WebRequestThreadTest, PostsFormsInOrder) {
    const auto form = New<WebForm>();
    form->AddField("z", "a&b c");
    form->AddField("a", "中");
    EXPECT_EQ(Finish(WebRequest::Post(http, form))->text(), "z=a%26b%20c&a=%E4%B8%AD");

    form->AddBinaryData("log", ToBytes("--VeskFormBoundary00000000"), "a\"\r\n.txt");
    const Ref<WebRequest> multipart = Finish(WebRequest::Post(http, form));
    EXPECT_EQ(multipart->GetResponseHeader("x-type"), "multipart/form-data; boundary=VeskFormBoundary00000001");
    EXPECT_THAT(multipart->text(), testing::HasSubstr("name=\"log\"; filename=\"a%22%0D%0A.txt\"\r\n"));
    EXPECT_THROW(WebRequest::Get(http)->SetRequestHeader("A", "b\r\nC: d"), ArgumentError);
}

TEST_F(WebRequestThreadTest, CachesBundlesByVersion) {
    const auto fetch = [&](int version) {
        return Finish(WebRequest::GetBundle(http + "/UI/A.ab?v=1", version))->bundle();
    };
    Pack({{"UI/A.ab/a.txt", ""}});
    EXPECT_TRUE(fetch(1) && fetch(-1));
    WriteFileAtomically(BundleCache::FileOf(http + "/UI/A.ab", 2), AsBytes("damaged"));
    EXPECT_TRUE(fetch(2));

    std::filesystem::remove(folder + "/UI/A.ab");
    EXPECT_TRUE(fetch(1) && fetch(2));
    EXPECT_FALSE(fetch(3) || fetch(-1));
    BundleCache::ClearAllCachedVersions("ui/a.ab");
    EXPECT_FALSE(fetch(1));
}

/// The addresses of a content server carry the build number in the file name, while those who drop a file from the
/// cache (a repair, an update replacing it, the merge after an application update) name it by its plain path.
TEST_F(WebRequestThreadTest, ClearingAPlainPathDropsTheNumberedDownloads) {
    struct Case {
        std::string address;
        std::string cleared;
        bool isDropped;
    };
    const std::vector<Case> cases = {
        {"/res/UI/A_7.ab", "ui/a.ab", true},   {"/res/UI/A_7.ab", "A.ab", true},
        {"/res/UI/A_7.ab", "ui/a_7.ab", true}, {"/res/UI/A_-1.ab", "ui/a.ab", true},
        {"/res/UI/A_7.ab", "i/a.ab", false},   {"/res/UI/A7.ab", "ui/a.ab", false},
        {"/res/UI/A_x7.ab", "ui/a.ab", false}, {"/res/UI/AB_7.ab", "ui/b.ab", false},
    };
    for (const Case& test : cases) {
        const std::string name = test.address.substr(1);
        Pack({{name + "/a.txt", ""}});
        const auto fetch = [&] { return Finish(WebRequest::GetBundle(http + test.address + "?v=5", 7))->bundle(); };
        EXPECT_TRUE(fetch()) << test.address;
        // From here the server has it no more: only the cached copy can serve it.
        std::filesystem::remove(folder + '/' + name);
        BundleCache::ClearAllCachedVersions(test.cleared);
        EXPECT_EQ(!fetch(), test.isDropped) << test.address << " cleared as " << test.cleared;
        EXPECT_TRUE(BundleCache::ClearCache());
    }
}

TEST(BundleCacheTest, ClearingEachOfThousandsOfPathsListsTheFolderOnlyWhenItChanged) {
    namespace fs = std::filesystem;
    const std::string cache = Application::persistentDataPath() + "/BundleCache";
    const auto entry = [&](const std::string& path) { return cache + "/%2Fres%2F" + path + "/3"; };
    constexpr int Cached = 2000;
    for (int i = 0; i < Cached; ++i)
        fs::create_directories(entry(Format("kept{0}.ab", i)));
    // As an earlier run left it: the folder's time is its last change.
    fs::last_write_time(cache, fs::last_write_time(cache) - std::chrono::hours(1));

    const int64_t before = AllocationCount();
    for (int i = 0; i < Cached; ++i)
        BundleCache::ClearAllCachedVersions(Format("ui/none{0}.ab", i));
    if (AllocationsAreOurs())
        EXPECT_LT(AllocationCount() - before, Cached * 100) << "each clear listed the whole folder";

    // Another writer's entry, and one of the kept, are each found and dropped; the rest stay.
    fs::create_directories(entry("late.ab"));
    BundleCache::ClearAllCachedVersions("LATE.ab");
    BundleCache::ClearAllCachedVersions("kept7.ab");
    EXPECT_FALSE(fs::exists(entry("late.ab")));
    EXPECT_FALSE(fs::exists(entry("kept7.ab")));
    EXPECT_TRUE(fs::exists(entry("kept8.ab")));
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), Cached - 1);

    // One that this process writes within the same tick of the folder's clock is found as well.
    WriteFileAtomically(BundleCache::FileOf("http://host/res/fresh.ab", 3), AsBytes("bundle"));
    BundleCache::NoteWritten();
    BundleCache::ClearAllCachedVersions("fresh.ab");
    EXPECT_FALSE(fs::exists(cache + "/%2Fres%2Ffresh.ab"));
    EXPECT_TRUE(BundleCache::ClearCache());
    BundleCache::ClearAllCachedVersions("kept8.ab");
}

} // namespace
} // namespace Vesk
