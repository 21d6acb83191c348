#include "core/files/FileUtils.h"
#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "core/logging/BaseLogger.h"
#include "net/download/SWDownloadFile.h"
#include "net/download/SWDownloader.h"
#include "net/download/SWSinDownloader.h"
#include "platform/device/Settings.h"
#include "platform/io/LockFile.h"
#include "platform/net/Waiting.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

using namespace Vesk;
using namespace Vesk::Testing;

namespace Vesk {

struct SWDownloadFileProbe {
    static void QueueProgress(SWDownloadFile& download) {
        download.QueueRecord(SWDownloadFile::SWDF_THREAD_DONWLOAD_PROGRESS, "progress");
    }
    /// The lock that another client on the same folder holds while it writes the temporary file.
    static std::string LockOf(const std::string& temporary) { return temporary + SWDownloadFile::TMP_LOCK_SUFFIX; }
};

} // namespace Vesk

namespace {

Bytes Pattern(size_t size, uint8_t seed = 0) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + seed);
    return bytes;
}

/// A server on loopback that gives every request one answer made in advance, and then closes the connection: for
/// answers that a well-behaved server never gives.
class CannedServer {
public:
    explicit CannedServer(std::string answer) : _answer(std::move(answer)) {
        _descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_descriptor, 8);
        socklen_t length = sizeof address;
        getsockname(_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::jthread([this](std::stop_token stop) { Serve(stop); });
    }
    ~CannedServer() {
        _thread.request_stop();
        _thread.join();
        close(_descriptor);
    }

    std::string Url() const { return Format("http://127.0.0.1:{0}/a.bin", _port); }
    /// The Range header of each request so far, oldest first; empty for none.
    std::vector<std::string> Ranges() const {
        std::scoped_lock lock(_lock);
        return _ranges;
    }

private:
    void Serve(std::stop_token stop) {
        while (!stop.stop_requested()) {
            pollfd waiting{_descriptor, POLLIN, 0};
            if (poll(&waiting, 1, 10) <= 0)
                continue;
            const int peer = accept(_descriptor, nullptr, nullptr);
            if (peer < 0)
                continue;
            std::string request;
            char chunk[1024];
            while (request.find("\r\n\r\n") == request.npos) {
                const ssize_t count = recv(peer, chunk, sizeof chunk, 0);
                if (count <= 0)
                    break;
                request.append(chunk, static_cast<size_t>(count));
            }
            std::string range;
            if (const size_t at = request.find("Range: "); at != request.npos)
                range = request.substr(at + 7, request.find("\r\n", at) - at - 7);
            {
                std::scoped_lock lock(_lock);
                _ranges.push_back(range);
            }
            send(peer, _answer.data(), _answer.size(), MSG_NOSIGNAL);
            close(peer);
        }
    }

    std::string _answer;
    int _descriptor;
    int _port;
    mutable std::mutex _lock;
    std::vector<std::string> _ranges;
    std::jthread _thread;
};

/// A folder whose entries can be neither made, removed nor renamed, for as long as this lives; its files can still be
/// written. So even a process that may write anywhere cannot drop or replace a file in it.
class FrozenFolder {
public:
    explicit FrozenFolder(const std::string& path)
        : _descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        int flags = 0;
        if (_descriptor >= 0 && ioctl(_descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            _isFrozen = ioctl(_descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~FrozenFolder() {
        if (_isFrozen) {
            int flags = 0;
            ioctl(_descriptor, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(_descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (_descriptor >= 0)
            close(_descriptor);
    }
    FrozenFolder(const FrozenFolder&) = delete;
    FrozenFolder& operator=(const FrozenFolder&) = delete;

    bool isFrozen() const { return _isFrozen; }

private:
    int _descriptor;
    bool _isFrozen = false;
};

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

// With neither a digest nor a size, the part that a cut left of one release was taken up by the download of the next
// under the same name, and the two joined were moved over the target as the file.
TEST_F(SWDownloadFileThreadTest, APartIsResumedOnlyFromTheAddressItCameFrom) {
    const Bytes older = Pattern(100 * 1000, 3);
    server.Serve("/v1/a.bin", older);
    server.Serve("/v2/a.bin", content);
    const auto unchecked = [&](const std::string& path) {
        return New<SWDownloadFile>(server.Url(path), "", target, true, 0);
    };
    const auto ranges = [&](const std::string& path) {
        std::vector<std::string> ranges;
        for (const DevServer::Request& request : server.Requests(path))
            ranges.push_back(request.range);
        return ranges;
    };
    for (int round = 0; round < 2; ++round) {
        server.SetFault("/v1/a.bin", "cut", 30000, 1);
        EXPECT_EQ(Download(unchecked("/v1/a.bin")), SWDownloadFile::SWDF_ERROR_SAVEFAILED);
        ASSERT_EQ(FileUtils::ReadBinFromFile(temporary).value_or(Bytes()).size(), 30000u);
        if (round == 0) {
            EXPECT_EQ(Download(unchecked("/v2/a.bin")), SWDownloadFile::SWDF_SUCCESS);
            EXPECT_THAT(ranges("/v2/a.bin"), testing::ElementsAre(""));
            EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
        } else {
            // From where it came from, the part is taken up.
            EXPECT_EQ(Download(unchecked("/v1/a.bin")), SWDownloadFile::SWDF_SUCCESS);
            EXPECT_THAT(ranges("/v1/a.bin"), testing::ElementsAre("", "", "bytes=30000-"));
            EXPECT_EQ(FileUtils::ReadBinFromFile(target), older);
        }
        EXPECT_FALSE(FileUtils::IsFileExists(temporary));
        EXPECT_FALSE(FileUtils::IsFileExists(temporary + ".src")) << "nothing is left beside the target";
    }
}

// A part kept from before counts from the first poll, and the count only grows from there: it read 0 until the worker
// had looked at the part, which an owner adding up its files showed as a fall of the whole.
TEST_F(SWDownloadFileThreadTest, APartKeptFromBeforeCountsFromTheFirstPoll) {
    FileUtils::CreateBinFile(temporary, Bytes(content.begin(), content.begin() + 1000));
    // Another client's hold on the temporary file keeps the worker from looking at the part yet.
    std::unique_ptr<LockFile> otherClient = LockFile::TryTake(SWDownloadFileProbe::LockOf(temporary));
    ASSERT_TRUE(otherClient);
    const Ref<SWDownloadFile> download = Make();
    Outcome outcome;
    Start(download, outcome);
    std::vector<int64_t> counts{download->Update()};
    otherClient.reset();
    RunUntil(
        [&] {
            counts.push_back(download->Update());
            return !outcome.results.empty();
        },
        0.02f);
    EXPECT_THAT(outcome.results, testing::ElementsAre(SWDownloadFile::SWDF_SUCCESS));
    EXPECT_EQ(counts.front(), 1000);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << testing::PrintToString(counts);
    EXPECT_THAT(Ranges(), testing::ElementsAre("bytes=1000-"));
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

// A part kept from a download of the file's previous release, resumed into the new one, made a file that failed its
// digest: the owner heard of a wrong MD5, and the game update showed its failure dialog, for a server that was right.
TEST_F(SWDownloadFileThreadTest, APartThatSpoilsTheDigestIsFetchedOnceMoreWhole) {
    const Bytes previous = Pattern(content.size(), 1);
    const std::vector<std::string> twice = {"bytes=30000-", ""};
    struct Case {
        const char* fault;
        int result;
        std::vector<std::string> ranges;
    };
    const Case cases[] = {
        {"", SWDownloadFile::SWDF_SUCCESS, twice},
        // A server that spoils every answer is asked only once more.
        {"corrupt", SWDownloadFile::SWDF_ERROR_MD5FAILED, twice},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        FileUtils::CreateTxtFile(target, "old");
        FileUtils::CreateBinFile(temporary, Bytes(previous.begin(), previous.begin() + 30000));
        server.ClearRequests();
        server.ClearFaults();
        if (*test.fault)
            server.SetFault("/a.bin", test.fault, 1000);
        const Ref<SWDownloadFile> download = Make();
        EXPECT_EQ(Download(download), test.result);
        EXPECT_EQ(Ranges(), test.ranges);
        if (test.result == SWDownloadFile::SWDF_SUCCESS) {
            EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
            EXPECT_EQ(download->GetDownloadSize(), std::ssize(content));
        } else {
            ExpectOldTarget();
        }
        EXPECT_FALSE(FileUtils::IsFileExists(temporary));
    }
    // A part that the server's whole answer replaced is no cause to ask again.
    server.ClearRequests();
    server.SetFault("/a.bin", "ignore-ranges");
    FileUtils::CreateBinFile(temporary, Bytes(previous.begin(), previous.begin() + 30000));
    EXPECT_EQ(Download(Make(true, MD5Hash::Get(ByteView(previous)))), SWDownloadFile::SWDF_ERROR_MD5FAILED);
    EXPECT_THAT(Ranges(), testing::ElementsAre("bytes=30000-"));
}

TEST_F(SWDownloadFileThreadTest, AnAnswerThatIsNotTheFileOrNotItsMissingPartFails) {
    struct Case {
        std::string answer;
        /// What the temporary file holds at the start; none for no file.
        const char* temporaryBefore;
        int result;
        std::vector<std::string> ranges;
        std::string target;
    };
    const std::string part = "HTTP/1.1 206 Partial Content\r\nContent-Length: 5\r\nContent-Range: ";
    const Case cases[] = {
        // Answers that are no file at all, with no digest and no length to find them out: each try fails.
        {"HTTP/1.1 302 Found\r\nContent-Length: 5\r\n\r\nmoved",
         nullptr,
         SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED,
         {"", "", ""},
         "old"},
        {"HTTP/1.1 300 Multiple Choices\r\nContent-Length: 5\r\n\r\nmulti",
         nullptr,
         SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED,
         {"", "", ""},
         "old"},
        {"HTTP/1.1 304 Not Modified\r\n\r\n", nullptr, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, {"", "", ""}, "old"},
        {"HTTP/1.1 101 Switching Protocols\r\n\r\nmoved",
         nullptr,
         SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED,
         {"", "", ""},
         "old"},
        // A part that starts elsewhere than the temporary file ends is not appended to it, nor taken for the file
        // when no range was asked for.
        {part + "bytes 0-4/10\r\n\r\n01234", "01234", SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, {"bytes=5-"}, "old"},
        {part + "bytes 5-9/10\r\n\r\n56789", nullptr, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, {""}, "old"},
        {part + "bytes 5-9/10\r\n\r\n56789", "01234", SWDownloadFile::SWDF_SUCCESS, {"bytes=5-"}, "0123456789"},
        // Nor is a part that ends before the file does taken for the rest of it, or for the whole.
        {part + "bytes 0-4/10\r\n\r\n01234", nullptr, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, {""}, "old"},
        {part + "bytes 5-9/12\r\n\r\n56789", "01234", SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, {"bytes=5-"}, "old"},
        {part + "bytes 0-4/*\r\n\r\n01234", nullptr, SWDownloadFile::SWDF_SUCCESS, {""}, "01234"},
        {"HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\nContent-Range: bytes 5-9/10\r\n\r\n567",
         "01234",
         SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED,
         {"bytes=5-"},
         "old"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        FileUtils::CreateTxtFile(target, "old");
        FileUtils::DeleteFile(temporary);
        CannedServer canned(test.answer);
        // A part kept from this very address, as the record beside it says.
        if (test.temporaryBefore) {
            FileUtils::CreateTxtFile(temporary, test.temporaryBefore);
            FileUtils::CreateTxtFile(temporary + ".src", MD5Hash::Get(std::string_view(canned.Url())));
        }
        const auto download = New<SWDownloadFile>(canned.Url(), "", target, true, 0);
        Outcome outcome;
        Start(download, outcome);
        // The clock stands still while a try waits for its answer, and jumps the pause once the worker sleeps in it.
        for (size_t tries = 1; outcome.results.empty(); ++tries) {
            RunFrames(download, outcome, 0, [&] { return SleepingThreads() == 1 && canned.Ranges().size() == tries; });
            if (outcome.results.empty())
                StepFrames(1, SWDownloader::_retryWaitTime / 1000.0f + 0.5f);
        }
        Finish(download, outcome);
        EXPECT_EQ(ResultOf(outcome), test.result);
        EXPECT_EQ(canned.Ranges(), test.ranges);
        EXPECT_EQ(FileUtils::ReadTxtFromFile(target), test.target);
        EXPECT_FALSE(FileUtils::IsFileExists(temporary)) << "the part that no answer fits is dropped";
    }
    // The log writes a line once while it is among the last few.
    EXPECT_GT(log.Count("The server answered with the status 302"), 0);
    EXPECT_EQ(log.Count("answer starts at 0, not at starPos 5"), 1);
    EXPECT_EQ(log.Count("answer starts at 5, not at starPos 0"), 1);
    EXPECT_EQ(log.Count("answer ends at byte 4 of 10"), 1);
    EXPECT_EQ(log.Count("answer ends at byte 9 of 12"), 1);
    EXPECT_EQ(log.Count("answer that was to end at byte 9 ended at byte 7"), 1);
}

TEST_F(SWDownloadFileThreadTest, ABodyThatIsNotWholeByItsLengthFailsAndKeepsWhatCameToResume) {
    // Neither a digest nor a size is known, so only the answer's own length can tell.
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nab", "ab"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 10\r\n\r\n0123456789", "0123456789"},
    };
    for (const auto& [answer, kept] : cases) {
        SCOPED_TRACE(answer);
        FileUtils::CreateTxtFile(target, "old");
        FileUtils::DeleteFile(temporary);
        CannedServer canned(answer);
        EXPECT_EQ(Download(New<SWDownloadFile>(canned.Url(), "", target, true, 0)),
                  SWDownloadFile::SWDF_ERROR_SAVEFAILED);
        ExpectOldTarget();
        EXPECT_EQ(FileUtils::ReadTxtFromFile(temporary), kept);
    }
    EXPECT_EQ(log.Count("is no count of bytes"), 1);
    EXPECT_EQ(log.Count("has 10 bytes, but its Content-Length is 5"), 1);
}

TEST_F(SWDownloadFileThreadTest, ThePasswordOfAUrlNeverReachesTheLog) {
    const std::pair<const char*, const char*> urls[] = {
        {"http://user:hunter2@host:81/a?b=c", "http://***@host:81/a?b=c"},
        {"https://a@b@host/x", "https://***@host/x"},
        {"user:hunter2@host/x", "***@host/x"},
        // An at sign after the host is the path's or the query's own.
        {"http://host/a@b?c=d@e", "http://host/a@b?c=d@e"},
        {"http://host?x=@y", "http://host?x=@y"},
        {"", ""},
    };
    for (const auto& [url, logged] : urls)
        EXPECT_EQ(SWSinDownloader::LoggedUrl(url), logged) << url;

    // Each try is refused, and the callback raises at the end: every line that names the URL hides the password.
    std::string url = server.Url("/a.bin");
    url.insert(url.find("://") + 3, "user:hunter2@");
    server.SetFault("/a.bin", "404");
    const auto download = New<SWDownloadFile>(url, "", target, true, 0);
    bool isCalled = false;
    download->Start([&](int, std::string) { isCalled = true, throw Error("a broken receiver"); });
    for (size_t tries = 1; !isCalled; ++tries) {
        RunUntil(
            [&] {
                download->Update();
                return isCalled || (SleepingThreads() == 1 && server.Requests("/a.bin").size() == tries);
            },
            0);
        if (!isCalled)
            StepFrames(1, SWDownloader::_retryWaitTime / 1000.0f + 0.5f);
    }
    EXPECT_GT(log.Count("op StartDownload error(The server answered with the status 404)(http://***@127.0.0.1"), 0);
    EXPECT_EQ(log.Count("op FileSaved error(a broken receiver)(http://***@127.0.0.1"), 1);
    EXPECT_EQ(log.Count("hunter2"), 0);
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
        /// The bytes of the file that an earlier run left in the temporary file.
        int64_t partBefore = 0;
    };
    const Case cases[] = {
        {"corrupt", {}, 0, true, SWDownloadFile::SWDF_ERROR_MD5FAILED, 1, false},
        // Tries that time out rather than be refused fail just the same.
        {"404", {}, 0, true, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, 3, false, 0},
        // No headers within 5 s, three times.
        {"silent", {}, 0, true, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, 3, false, 0},
        // Tries that bring no answer leave the part that a resumable download goes on from at its next start; one
        // that does not resume keeps none.
        {"500", {}, 0, true, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, 3, true, 0, 1000},
        {"500", {}, 0, false, SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED, 3, false, 0, 1000},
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
        const Bytes part(content.begin(), content.begin() + test.partBefore);
        if (!part.empty())
            FileUtils::CreateBinFile(temporary, part);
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
        if (!part.empty() && test.keepsTemporary)
            EXPECT_EQ(FileUtils::ReadBinFromFile(temporary), part);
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

    // Nor is a result that the worker had sent before the cancel, when the poll comes to it, nor a later destroy.
    server.ClearFaults();
    FileUtils::DeleteFile(target);
    const Ref<SWDownloadFile> done = Make();
    done->Start([&](int res, std::string) { outcome.results.push_back(res); });
    RunUntil([&] { return FileUtils::IsFileExists(target); }, 0);
    done->Cancel();
    for (int i = 0; i < 3; ++i)
        done->Update();
    done->Destroy();
    EXPECT_EQ(outcome.results.size(), 1);
}

TEST_F(SWDownloadFileThreadTest, StartingAgainEndsTheRunUnderWayAndTellsItsCallbackSo) {
    server.SetFault("/a.bin", "stall", 1000, 1);
    const Ref<SWDownloadFile> download = Make(false);
    std::vector<std::string> heard;
    download->Start([&](int res, std::string) { heard.push_back(Format("first {0}", res)); });
    RunUntil([&] { return download->Update() > 0; }, 0);
    download->Start([&](int res, std::string) { heard.push_back(Format("second {0}", res)); });
    RunUntil(
        [&] {
            download->Update();
            return heard.size() == 2;
        },
        0);
    EXPECT_THAT(heard, testing::ElementsAre("first -4", "second 0"));
    EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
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

    // Another client's hold on the temporary file keeps the worker from asking before the pause is set: a worker
    // that a busy machine let run ahead would otherwise have the whole file before the pause.
    const std::string lock = SWDownloadFileProbe::LockOf(temporary);
    std::unique_ptr<LockFile> otherClient = LockFile::TryTake(lock);
    ASSERT_TRUE(otherClient);
    const Ref<SWDownloadFile> paused = Make();
    paused->Start([&](int res, std::string) { outcome.results.push_back(res); });
    paused->SetPauseState(true);
    otherClient.reset();
    // The worker looks at the lock again once the clock has moved; it stands still again before the request.
    RunUntil([&] { return LockFile::IsHeld(lock); }, 0.02f);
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

TEST_F(SWDownloadFileThreadTest, LiftingASlowLimitEndsTheWaitAfterTheChunkAtOnce) {
    for (const float lifted : {0.0f, -1.0f}) {
        SCOPED_TRACE(lifted);
        FileUtils::DeleteFile(target);
        const Ref<SWDownloadFile> download = Make(false);
        // A limit given in the wrong unit: a wait of weeks after each chunk.
        download->SetSpeedLimit(1e-30f);
        Outcome outcome;
        Start(download, outcome);
        RunUntil([&] { return download->Update() > 0; }, 0);
        // The clock stands still from here on, so only the lifted limit can end the wait that is under way.
        download->SetSpeedLimit(lifted);
        Finish(download, outcome);
        EXPECT_THAT(outcome.results, testing::ElementsAre(SWDownloadFile::SWDF_SUCCESS));
        EXPECT_EQ(FileUtils::ReadBinFromFile(target), content);
    }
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

TEST_F(SWDownloadFileThreadTest, AStopWhileTheWholeFileIsCheckedLeavesWhatAStopWhileCopyingLeaves) {
    // Large enough that a stop made once every byte is in finds the worker still reading the file for its digest.
    content = Pattern(32 << 20);
    server.Serve("/a.bin", content);
    const std::function<void(SWDownloadFile&)> stops[] = {
        [](SWDownloadFile& download) { download.Cancel(); },
        [](SWDownloadFile& download) { download.Destroy(); },
    };
    for (const auto& stop : stops) {
        FileUtils::DeleteFile(target);
        const Ref<SWDownloadFile> download = Make(false);
        Outcome outcome;
        Start(download, outcome);
        RunFrames(download, outcome, 0, [&] { return download->GetDownloadSize() == std::ssize(content); });
        stop(*download);
        EXPECT_FALSE(FileUtils::IsFileExists(temporary)) << "a download that does not resume keeps no part";
    }
}

TEST_F(SWDownloadFileThreadTest, TwoDownloadsOfOneTargetTakeTurnsWithItsTemporaryFile) {
    content = Pattern(1 << 20);
    server.Serve("/a.bin", content);
    struct Case {
        std::string md5;
        int64_t size;
    };
    const Case cases[] = {{"", 0}, {MD5Hash::Get(ByteView(content)), 0}, {"", std::ssize(content)}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.md5 + " " + std::to_string(test.size));
        FileUtils::DeleteFile(target);
        // Both would resume from this part, and append the rest to it twice over.
        FileUtils::CreateBinFile(temporary, ByteView(content).first(1000));
        const Ref<SWDownloadFile> downloads[] = {
            New<SWDownloadFile>(server.Url("/a.bin"), test.md5, target, true, test.size),
            New<SWDownloadFile>(server.Url("/a.bin"), test.md5, target, true, test.size)};
        std::vector<int> results;
        for (const auto& download : downloads)
            download->Start([&](int res, std::string) { results.push_back(res); });
        RunUntil(
            [&] {
                for (const auto& download : downloads)
                    download->Update();
                return results.size() == 2;
            },
            0);
        EXPECT_THAT(results, testing::Each(SWDownloadFile::SWDF_SUCCESS));
        EXPECT_TRUE(FileUtils::ReadBinFromFile(target) == content) << "the target is the file, once";
        EXPECT_FALSE(FileUtils::IsFileExists(temporary));
    }
}

TEST_F(SWDownloadFileThreadTest, ACallbackThatLetsGoOfItsDownloadAndRaisesIsStillLogged) {
    const std::pair<const char*, std::function<void(Ref<SWDownloadFile>&)>> ends[] = {
        {"destroyed", [](Ref<SWDownloadFile>& download) { download->Destroy(); }},
        {"polled",
         [](Ref<SWDownloadFile>& download) {
             RunUntil([&] { return !download || (download->Update(), !download); }, 0);
         }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        Ref<SWDownloadFile> download = Make();
        download->Start([&](int, std::string) {
            download = nullptr;
            throw Error(Format("{0}, and let go", name));
        });
        end(download);
        EXPECT_EQ(download, nullptr);
        EXPECT_EQ(log.Count(Format("op FileSaved error({0}, and let go)(http://127.0.0.1", name)), 1);
    }
}

// A part that could not be removed once kept the worker asking for the range that the server had refused, every 4 s
// and for ever, or ended it without a word: either way the owner never heard of the download again. A wrong digest is
// still told as one.
TEST_F(SWDownloadFileThreadTest, APartThatCannotBeRemovedEndsTheDownloadWithItsOwnFailure) {
    struct Case {
        const char* name;
        bool resumable;
        /// What the part kept from before holds.
        Bytes part;
        const char* fault;
        int result;
    };
    const Case cases[] = {
        // Longer than the file: its range is refused, and the part must give way.
        {"refused range", true, Pattern(content.size() + 10, 3), "", SWDownloadFile::SWDF_ERROR_SAVEFAILED},
        // Written whole, but it can take the target's place no more than it can be removed.
        {"no resume", false, Pattern(10, 3), "", SWDownloadFile::SWDF_ERROR_SAVEFAILED},
        {"wrong digest", false, Pattern(10, 3), "corrupt", SWDownloadFile::SWDF_ERROR_MD5FAILED},
    };
    const std::string folder = PathUtils::resRoot() + "/frozen";
    const std::string frozenTarget = folder + "/a.bin";
    const std::string frozenPart = frozenTarget + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FileUtils::DeleteDir(folder);
        FileUtils::CreateBinFile(frozenPart, test.part);
        server.ClearRequests();
        server.ClearFaults();
        if (*test.fault)
            server.SetFault("/a.bin", test.fault, 5000);
        const FrozenFolder frozen(folder);
        if (!frozen.isFrozen())
            GTEST_SKIP() << "this file system cannot freeze a folder";
        const auto download =
            New<SWDownloadFile>(server.Url("/a.bin"), MD5Hash::Get(ByteView(content)), frozenTarget, test.resumable, 0);
        Outcome outcome;
        Start(download, outcome);
        for (size_t tries = 1; outcome.results.empty() && tries <= 4; ++tries) {
            RunFrames(download, outcome, 0,
                      [&] { return SleepingThreads() == 1 && server.Requests("/a.bin").size() == tries; });
            if (outcome.results.empty())
                StepFrames(1, SWDownloader::_retryWaitTime / 1000.0f + 0.5f);
        }
        EXPECT_THAT(outcome.results, testing::ElementsAre(test.result));
        EXPECT_LE(server.Requests("/a.bin").size(), 3);
        EXPECT_FALSE(FileUtils::IsFileExists(frozenTarget));
        download->Destroy();
    }
    EXPECT_GT(log.Count("[SWDownloadFile] SaveContent error("), 0);
    EXPECT_GT(log.Count("cannot be removed(filesystem error"), 0);
}

} // namespace
