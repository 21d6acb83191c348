#include "net/download/HttpRequest.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "platform/scene/ManualFrames.h"
#include "resources/simple/SimpleDownloader.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gmock/gmock.h>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

class HttpRequestTest : public testing::Test {
protected:
    HttpRequestTest() {
        script.Set("url", server.Url("/"));
        script.Set("picture", PathUtils::root() + "/picture.bin");
        script.Run(R"(
            Http = native.HttpRequest.Instance
            got = {}
            function into(name) return function(value) got[name] = value == nil and "none" or value end end
        )");
        FileUtils::CreateBinFile(PathUtils::root() + "/picture.bin", Bytes{1, 2, 3});
        SimpleDownloader::RETRY_WAITTIME = 0;
    }
    ~HttpRequestTest() override { SimpleDownloader::RETRY_WAITTIME = _retryWait; }

    /// The clock stands still meanwhile, so that no request gives up on a server that a loaded machine keeps waiting;
    /// the tries follow one another without a pause.
    void WaitFor(const std::string& condition) {
        RunUntil([&] { return script.Run("return not not (" + condition + ")").Get<bool>(); }, 0);
    }

    const float _retryWait = SimpleDownloader::RETRY_WAITTIME;

    LogCapture log;
    DevServer server;
    Script script;
};

TEST_F(HttpRequestTest, AFilePostCarriesTheFileAndItsLengthInTheNamedFields) {
    script.Run(R"(
        Http:RequestByUrl(url .. "full", into "full", {name = "x", fileBytesKey = "img", fileBytesLenKey = "imgLen"},
                          {["X-Kind"] = "avatar"}, picture)
        Http:RequestByUrl(url .. "short", into "short", {name = "y", fileBytesKey = "img"}, nil, picture)
        -- Headers and no file, as a script leaves the file out with nil.
        Http:RequestByUrl(url .. "plain", into "plain", {name = "z"}, {["X-Kind"] = "note"}, nil)
    )");
    WaitFor("got.full and got.short and got.plain");
    script.Run(R"(check.equal(got, {full = "ok", short = "ok", plain = "ok"}))");
    const auto full = server.Requests("/full").at(0);
    EXPECT_THAT(full.fields, testing::ElementsAre(testing::Pair("img", "AQID"), testing::Pair("imgLen", "3"),
                                                  testing::Pair("name", "x")));
    EXPECT_EQ(full.headers.at("x-kind"), "avatar");
    EXPECT_THAT(server.Requests("/short").at(0).fields,
                testing::ElementsAre(testing::Pair("img", "AQID"), testing::Pair("name", "y")));
    const auto plain = server.Requests("/plain").at(0);
    EXPECT_THAT(plain.fields, testing::ElementsAre(testing::Pair("name", "z")));
    EXPECT_EQ(plain.headers.at("x-kind"), "note");
    EXPECT_EQ(log.Count("RequestByUrl Post File Request not have set fileBytesLenKey"), 1);
    EXPECT_EQ(log.Count("not have set fileBytesKey"), 0);
}

TEST_F(HttpRequestTest, AnUnreadableFileAnswersAtOnceWithAnEmptyText) {
    script.Run(R"(
        check.equal(Http:RequestByUrl(url .. "up", into "text", {}, nil, picture .. ".missing"), nil)
        check.equal(got.text, "")
        check.fails("line break", Http.RequestByUrl, Http, url, into "x", {}, {Bad = "a\r\nHost: b"}, "")
        check.fails("needs the form's table", Http.RequestByUrl, Http, url, into "x", nil)
        check.fails("needs the form's table", Http.RequestByUrl, Http, url, into "x", nil, nil, "")
        -- A script that wants no answer passes no callback.
        check.equal(Http:RequestByUrl(url .. "up", nil, {}, nil, picture .. ".gone"), nil)
    )");
    EXPECT_EQ(log.Count("call error"), 0);
    EXPECT_EQ(log.Count("RequestByUrl read file("), 2);
    EXPECT_THAT(server.Requests(), testing::IsEmpty());
}

TEST_F(HttpRequestTest, GetsFailuresTexturesAndCancelling) {
    server.Serve("/a.txt", "body");
    server.SetFault("/slow.txt", "silent");
    script.Run(R"(
        Http:RequestByUrl(url .. "a.txt", into "text")
        Http:RequestByUrl(url .. "missing.txt", into "missing")
        Http:RequestByUrl(url .. "a.txt", into "posted", {k = "v"})
        Http:RequestTextureByUrl(url .. "a.txt", into "texture")
        Http:CancelRequestByUrl(Http:RequestByUrl(url .. "slow.txt", into "cancelled"))
        -- One that the server would answer at once: its answer must not reach the script either.
        Http:CancelRequestByUrl(Http:RequestByUrl(url .. "a.txt", into "dropped"))
        quiet = Http:RequestByUrl(url .. "a.txt", nil)
    )");
    WaitFor("got.text and got.missing and got.posted and got.texture and not quiet.isRunning");
    StepFrames(100, 0);
    EXPECT_EQ(log.Count("call error"), 0);
    script.Run(R"(check.equal(got, {text = "body", missing = "none", posted = "ok", texture = "none"}))");
    EXPECT_EQ(server.Requests("/missing.txt").size(), 3);
    EXPECT_LE(server.Requests("/slow.txt").size(), 1);
}

} // namespace

namespace {

TEST_F(HttpRequestTest, AScriptDownloadsAFileAndReadsTheResults) {
    server.Serve("/b.txt", "contents");
    script.Set("target", PathUtils::root() + "/b.txt");
    script.Set("other", PathUtils::root() + "/c.txt");
    script.Run(R"(
        local File = native.SWDownloadFile
        check.equal({File.SWDF_SUCCESS, File.SWDF_ERROR_MD5FAILED, File.SWDF_RUNNING}, {0, -2, 10})
        download = File(url .. "b.txt", "", target, true, 8)
        download:SetSpeedLimit(0)
        download:Start(function(res, info) got.res = res end)
        -- No digest to check, as a script says it with nil.
        unchecked = File(url .. "b.txt", nil, other, false, 0)
        unchecked:Start(function(res, info) got.unchecked = res end)
    )");
    WaitFor("download:Update() == 8 and got.res and unchecked:Update() == 8 and got.unchecked");
    script.Run(R"(check.equal({got.res, got.unchecked}, {0, 0}))");
    EXPECT_EQ(FileUtils::ReadTxtFromFile(PathUtils::root() + "/b.txt"), "contents");
    EXPECT_EQ(FileUtils::ReadTxtFromFile(PathUtils::root() + "/c.txt"), "contents");
}

} // namespace
