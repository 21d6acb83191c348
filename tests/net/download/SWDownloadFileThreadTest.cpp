#include "core/files/FileUtils.h"
#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "core/logging/BaseLogger.h"
#include "net/download/SWDownloadFile.h"
#include "net/download/SWDownloader.h"
#include "platform/device/Settings.h"
#include "platform/net/Waiting.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

using namespace Vesk;
using namespace Vesk::Testing;

namespace Vesk {

struct SWDownloadFileProbe {
    static void QueueProgress(SWDownloadFile& download) {
        download.QueueRecord(SWDownloadFile::SWDF_THREAD_DONWLOAD_PROGRESS, "progress");
    }
};

} // namespace Vesk

namespace {

Bytes Pattern(size_t size, uint8_t seed = 0) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + seed);
    return bytes;
}

class SWDownloadFileThreadTest : public testing::Test {
protected:
    struct Outcome {
        std::vector<int> results;
        std::vector<std::string> infos;
    };

    Ref<SWDownloadFile> Make(bool resumable = true, std::string md5 = {}, int64_t size = 0) {
        return New<SWDownloadFile>(server.Url("/a.bin"), md5.empty() ? MD5Hash::Get(ByteView(content)) : md5, target,
                                   resumable, size);
    }

    static void Start(const Ref<SWDownloadFile>& download, Outcome& outcome) {
        download->Start([&](int res, std::string info) {
            outcome.results.push_back(res);
            outcome.infos.push_back(std::move(info));
        });
    }

    /// Runs frames, each updating the download, until it has called back or `until` holds. A test keeps the clock
    /// still while it waits for the server, so that no time-out can overtake an answer that a loaded machine holds
    /// back, and moves it only where a pause or a time-out is what it waits for.
    static void RunFrames(const Ref<SWDownloadFile>& download, const Outcome& outcome, float secondsPerFrame = 0,
                          const std::function<bool()>& until = {}) {
        RunUntil(
            [&] {
                download->Update();
                return !outcome.results.empty() || (until && until());
            },
            secondsPerFrame);
    }

    static void Finish(const Ref<SWDownloadFile>& download, const Outcome& outcome, float secondsPerFrame = 0) {
        RunFrames(download, outcome, secondsPerFrame);
        // Nothing comes later.
        for (int i = 0; i < 5; ++i)
            download->Update();
    }

    static void StartAndFinish(const Ref<SWDownloadFile>& download, Outcome& outcome) {
        Start(download, outcome);
        Finish(download, outcome);
    }

    static int ResultOf(const Outcome& outcome) {
        EXPECT_EQ(outcome.results.size(), 1);
        return outcome.results.empty() ? 99 : outcome.results.front();
    }

    int Download(const Ref<SWDownloadFile>& download) {
        Outcome outcome;
        StartAndFinish(download, outcome);
        return ResultOf(outcome);
    }

    std::vector<std::string> Ranges() {
        std::vector<std::string> ranges;
        for (const DevServer::Request& request : server.Requests("/a.bin"))
            ranges.push_back(request.range);
        return ranges;
    }

    void ExpectOldTarget() { EXPECT_EQ(FileUtils::ReadTxtFromFile(target), "old") << "the target was touched"; }

    LogCapture log;
    DevServer server;
    Bytes content = Pattern(100 * 1000);
    std::string target = PathUtils::resRoot() + "/res/a.bin";
    std::string temporary = target + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;

    void SetUp() override { server.Serve("/a.bin", content); }
};

TEST_F(SWDownloadFileThreadTest, ADownloadCheckedByItsDigestReplacesTheTarget) {
    FileUtils::CreateTxtFile(target, "old");
    Outcome outcome;
    StartAndFinish(Make(), outcome);
    EXPECT_THAT(outcome.results, testing::ElementsAre(SWDownloadFile::SWDF_SUCCESS));
    EXPECT_EQ(outcome.infos[0], "");
    EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
    EXPECT_FALSE(FileUtils::IsFileExists(temporary));
}

TEST_F(SWDownloadFileThreadTest, ACompleteTemporaryFileIsMovedWithoutARequest) {
    FileUtils::CreateBinFile(temporary, content);
    EXPECT_EQ(Download(Make()), SWDownloadFile::SWDF_SUCCESS);
    EXPECT_THAT(Ranges(), testing::IsEmpty());
    EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);

    // By its length, when there is no digest.
    FileUtils::DeleteFile(target);
    FileUtils::CreateBinFile(temporary, content);
    EXPECT_EQ(Download(New<SWDownloadFile>(server.Url("/a.bin"), "", target, true, content.size())), 0);
    EXPECT_THAT(Ranges(), testing::IsEmpty());
}

TEST_F(SWDownloadFileThreadTest, ADownloadBrokenOffSeveralTimesAsksOnlyForWhatIsMissing) {
    FileUtils::CreateTxtFile(target, "old");
    server.SetFault("/a.bin", "cut", 30000, 2);
    const int64_t sizes[] = {30000, 60000};
    for (const int64_t size : sizes) {
        const Ref<SWDownloadFile> download = Make();
        EXPECT_EQ(Download(download), SWDownloadFile::SWDF_ERROR_SAVEFAILED);
        EXPECT_EQ(download->GetDownloadSize(), size);
        ExpectOldTarget();
    }
    const Ref<SWDownloadFile> last = Make();
    EXPECT_EQ(Download(last), SWDownloadFile::SWDF_SUCCESS);
    EXPECT_EQ(last->GetDownloadSize(), std::ssize(content));
    EXPECT_THAT(Ranges(), testing::ElementsAre("", "bytes=30000-", "bytes=60000-"));
    EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
}

TEST_F(SWDownloadFileThreadTest, AWholeFileSentForARangeStartsTheTemporaryFileAgain) {
    FileUtils::CreateBinFile(temporary, Pattern(1000, 9));
    server.SetFault("/a.bin", "ignore-ranges");
    EXPECT_EQ(Download(Make()), SWDownloadFile::SWDF_SUCCESS);
    EXPECT_THAT(Ranges(), testing::ElementsAre("bytes=1000-"));
    EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
}

TEST_F(SWDownloadFileThreadTest, ARefusedRangeDropsTheTemporaryFileAndTheNextTryFetchesAll) {
    FileUtils::CreateBinFile(temporary, Pattern(content.size() + 10, 3));
    const Ref<SWDownloadFile> download = Make();
    Outcome outcome;
    Start(download, outcome);
    // The next try comes after a pause of the clock, which moves only once the worker has begun it: so the clock
    // cannot run out the next try's own wait for an answer.
    RunFrames(download, outcome, 0, [] { return SleepingThreads() == 1; });
    EXPECT_FALSE(FileUtils::IsFileExists(temporary));
    StepFrames(1, SWDownloader::_retryWaitTime / 1000.0f + 0.5f);
    Finish(download, outcome);
    EXPECT_EQ(ResultOf(outcome), SWDownloadFile::SWDF_SUCCESS);
    EXPECT_THAT(Ranges(), testing::ElementsAre("bytes=100010-", ""));
    EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
}

TEST_F(SWDownloadFileThreadTest, EachFailureLeavesTheOldTarget) {
    struct Case {
        const char* fault;
        std::string md5;
        int64_t size;
        bool resumable;
        int result;
        size_t requests;
        bool keepsTemporary;
        /// The clock moves, at a tenth of a second a frame, only once this much has arrived; it stands still for those
        /// that need no pause and no time-out.
        int64_t arrivedBeforeTheClock = -1;
    };
    const Case cases[] = {
        {"corrupt", {}, 0, true, SWDownloadFile::SWDF_ERROR_MD5FAILED, 1, false},
        // Tries that time out rather than be refused fail just the same.
        {"404", {}, 0, true, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, 3, false, 0},
        // No headers within 5 s, three times.
        {"silent", {}, 0, true, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, 3, false, 0},
        {"cut", {}, 0, false, SWDownloadFile::SWDF_ERROR_SAVEFAILED, 1, false},
        {"cut", {}, 0, true, SWDownloadFile::SWDF_ERROR_SAVEFAILED, 1, true},
        // The answer has begun before the read's time-out may run.
        {"stall", {}, 0, true, SWDownloadFile::SWDF_ERROR_SAVEFAILED, 1, true, 5000},
        // Without a digest the length is checked.
        {"", "", 99999, true, SWDownloadFile::SWDF_ERROR_SAVEFAILED, 1, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.fault) + " " + std::to_string(test.resumable));
        FileUtils::CreateTxtFile(target, "old");
        FileUtils::DeleteFile(temporary);
        server.ClearRequests();
        server.ClearFaults();
        if (*test.fault)
            server.SetFault("/a.bin", test.fault, 5000);
        const std::string md5 = test.size ? "" : MD5Hash::Get(ByteView(content));
        const auto download = New<SWDownloadFile>(server.Url("/a.bin"), md5, target, test.resumable, test.size);
        Outcome outcome;
        Start(download, outcome);
        if (test.arrivedBeforeTheClock >= 0) {
            RunFrames(download, outcome, 0, [&] { return download->GetDownloadSize() >= test.arrivedBeforeTheClock; });
            Finish(download, outcome, 0.1f);
        } else {
            Finish(download, outcome);
        }
        EXPECT_EQ(ResultOf(outcome), test.result);
        // A try that gave up may reach the server's log after the result.
        RunUntil([&] { return server.Requests("/a.bin").size() >= test.requests; }, 0);
        EXPECT_EQ(server.Requests("/a.bin").size(), test.requests);
        EXPECT_EQ(FileUtils::IsFileExists(temporary), test.keepsTemporary);
        ExpectOldTarget();
    }
    EXPECT_GT(log.Count("[SWSinDownloader] op StartDownload error"), 0);
    EXPECT_GT(log.Count("[SWDownloadFile] MD5 error"), 0);
}

TEST_F(SWDownloadFileThreadTest, ALogSinkThatRaisesLosesNoResult) {
    const BaseLogger::LogMsgCallback sink = [](const std::string&, LogLevel) { throw Error("sink"); };
    BaseLogger::RegisterLogMsgCallBack(sink);
    FileUtils::DeleteFile(target);
    FileUtils::DeleteFile(temporary);
    server.SetFault("/a.bin", "corrupt");
    EXPECT_EQ(Download(Make()), SWDownloadFile::SWDF_ERROR_MD5FAILED);
    BaseLogger::UnRegisterLogMsgCallBack(sink);
}

TEST_F(SWDownloadFileThreadTest, ARequestThatCannotBeMadeFailsEachTryAndEndsTheWorker) {
    Settings::Set("web.certificateFile", Json(7));
    FileUtils::DeleteFile(temporary);
    const auto download = Make(false);
    Outcome outcome;
    Start(download, outcome);
    Finish(download, outcome, 0.5f);
    Settings::Set("web.certificateFile", Json());
    EXPECT_EQ(ResultOf(outcome), SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED);
    EXPECT_GE(log.Count("[SWSinDownloader] op StartDownload error"), 1);
    EXPECT_TRUE(server.Requests("/a.bin").empty());
}

TEST_F(SWDownloadFileThreadTest, DestroyCallsBackOnceAndCancelNever) {
    server.SetFault("/a.bin", "stall", 1000);
    const Ref<SWDownloadFile> destroyed = Make(false);
    Outcome outcome;
    destroyed->Start([&](int res, std::string) { outcome.results.push_back(res); });
    RunUntil([&] { return destroyed->Update() > 0; }, 0);
    destroyed->Destroy();
    destroyed->Destroy();
    EXPECT_THAT(outcome.results, testing::ElementsAre(SWDownloadFile::SWDF_ERROR_EXCEPTION));
    // The worker deleted its own temporary file on the way out.
    EXPECT_FALSE(FileUtils::IsFileExists(temporary));

    const Ref<SWDownloadFile> cancelled = Make();
    cancelled->Start([&](int res, std::string) { outcome.results.push_back(res); });
    RunUntil([&] { return cancelled->Update() > 0; }, 0);
    cancelled->Cancel();
    cancelled->SetPauseState(false);
    for (int i = 0; i < 3; ++i)
        cancelled->Update();
    EXPECT_EQ(outcome.results.size(), 1);
    EXPECT_EQ(log.Count("[SWDownloadFile] abort download"), 1);
    EXPECT_TRUE(FileUtils::IsFileExists(temporary));
}

TEST_F(SWDownloadFileThreadTest, PausingAndASlowLimitHoldTheCopyingAndStillStopAtOnce) {
    const Ref<SWDownloadFile> download = Make(false);
    download->SetSpeedLimit(1e-30f);
    Outcome outcome;
    download->Start([&](int res, std::string) { outcome.results.push_back(res); });
    RunUntil([&] { return download->Update() > 0; }, 0);
    EXPECT_LE(download->GetDownloadSize(), 8192);
    download->Cancel();
    EXPECT_FALSE(FileUtils::IsFileExists(temporary));

    const Ref<SWDownloadFile> paused = Make();
    paused->Start([&](int res, std::string) { outcome.results.push_back(res); });
    paused->SetPauseState(true);
    // Once the answer has come, the worker opens the temporary file and waits on the pause before its first read.
    RunUntil([&] { return FileUtils::IsFileExists(temporary); }, 0);
    // Half a minute of the clock: a pause is no read, so the read's time-out does not run meanwhile.
    auto waitFrames = [](int count) {
        int frames = 0;
        RunUntil([&] { return ++frames > count; }, 0.5f);
    };
    waitFrames(30);
    const int64_t held = paused->Update();
    waitFrames(30);
    EXPECT_EQ(paused->Update(), held);
    EXPECT_LT(held, std::ssize(content));
    paused->SetPauseState(false);
    RunFrames(paused, outcome);
    EXPECT_THAT(outcome.results, testing::ElementsAre(SWDownloadFile::SWDF_SUCCESS));
}

TEST_F(SWDownloadFileThreadTest, OneStalledDownloadHoldsUpNoOther) {
    server.Serve("/b.bin", content);
    server.SetFault("/b.bin", "stall", 100);
    const auto stalled =
        New<SWDownloadFile>(server.Url("/b.bin"), "", PathUtils::resRoot() + "/b.bin", true, content.size());
    Outcome outcome;
    stalled->Start([&](int res, std::string) { outcome.results.push_back(res); });
    RunUntil([&] { return stalled->Update() > 0; }, 0);
    EXPECT_EQ(Download(Make()), SWDownloadFile::SWDF_SUCCESS);
    EXPECT_THAT(outcome.results, testing::IsEmpty());
}

// The progress code is declared beside the others but never sent, so the poll takes it as a code it does not know.
TEST_F(SWDownloadFileThreadTest, AProgressRecordIsACodeThePollDoesNotKnow) {
    server.SetFault("/a.bin", "stall", 100);
    const Ref<SWDownloadFile> download = Make();
    Outcome outcome;
    Start(download, outcome);
    SWDownloadFileProbe::QueueProgress(*download);
    RunFrames(download, outcome);
    EXPECT_THAT(outcome.results, testing::ElementsAre(SWDownloadFile::SWDF_ERROR_EXCEPTION));
    EXPECT_EQ(log.Count("unknow thread res(4)(progress)"), 1);
}

} // namespace
