#include "core/logging/ZLogger.h"

#include "core/logging/LogWriter.h"
#include "core/logging/RecentTexts.h"
#include "core/logging/ScriptSinks.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/device/MemoryFigures.h"
#include "platform/io/File.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "platform/web/Uri.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace Vesk {
namespace {

using namespace testing;

std::vector<std::string> Lines;

void Collect(const std::string& text, LogLevel) {
    Lines.push_back(text);
}

int CountInFile(const std::string& path, std::string_view text) {
    const std::string file = ReadTextFile(path);
    int count = 0;
    for (size_t at = 0; (at = file.find(text, at)) != file.npos; ++at)
        ++count;
    return count;
}

/// A logger as the program starts it: every level, the stack shown, lines written and repeats held back, with a fresh
/// file in an empty log folder.
class ZLoggerTest : public testing::Test {
protected:
    ZLoggerTest() {
        ZLogger::Release();
        std::filesystem::remove_all(Folder());
        Testing::RestartLogger();
        Lines.clear();
    }

    /// The tests that come after find the logger as they would in a process of their own.
    ~ZLoggerTest() override {
        ZLogger::UnRegisterLogMsgCallBack(Collect);
        Testing::RestartLogger();
    }

    static std::string Folder() { return Application::persistentDataPath() + "/log/"; }
};

TEST_F(ZLoggerTest, GivesEachLevelItsForm) {
    ZLogger::RegisterLogMsgCallBack(Collect);
    ZLogger::Info("a {0}", 1);
    ZLogger::WarningNoStack("{braces} stay");
    ZLogger::Test(false);
    ZLogger::Critical("b");
    ZLogger::SetShowStackState(false);
    ZLogger::Debug("{1}", 0);
    ZLogger::Assert(false, "n={0}", 2);
    ZLogger::Assert(true);
    Console::LogWarning("engine");
    ZLogger::RegisterLogMsgCallBack(Collect);

    EXPECT_THAT(Lines, ElementsAre(" [INFO]: ZLogger.Info(): a 1", " [WARNING]: {braces} stay",
                                   " [DEBUG]: ZLogger.Test(): Test comparison not pass!! #",
                                   StartsWith(" [CRITICAL]: b\n  at "), HasSubstr("asks for argument 1"),
                                   " [ERROR]: Assert n=2 #\n", " [SYS_WARNING]: engine\n", HasSubstr("duplicate")));
}

// A script logs the error that it caught; when the text of that error cannot be had either, the reason is logged in
// its place, and the log call raises nothing into the script's error handler.
TEST_F(ZLoggerTest, AScriptMessageWithoutATextIsLoggedAsTheReason) {
    ZLogger::RegisterLogMsgCallBack(Collect);
    Testing::Script script;
    script.Run(R"lua(
        local broken = setmetatable({}, {__tostring = function() error("no text") end})
        native.ZLogger.WarningNoStack(broken)
        native.ZLogger.WarningNoStack("{0}", broken)
        native.ZLogger.Assert(false, broken)
        native.ZLogger.Test(false, broken)
    )lua");
    EXPECT_THAT(Lines, ElementsAre(StartsWith(" [WARNING]: test:2: no text"), StartsWith(" [WARNING]: test:2: no text"),
                                   StartsWith(" [ERROR]: Assert test:2: no text"),
                                   StartsWith(" [DEBUG]: ZLogger.Test(): Test test:2: no text")));
}

TEST_F(ZLoggerTest, MasksBeforeTheSinksAndFiltersAfterThem) {
    struct Unprintable {
        std::string ToString() const { std::abort(); }
    };
    ZLogger::SetLogLevels(static_cast<LogLevel>(60));
    ZLogger::RegisterLogMsgCallBack(Collect);
    const std::string path = *ZLogger::GetLogFilePath();
    ZLogger::Info("{0}", Unprintable());

    for (int i = 0; i < 10; ++i) {
        ZLogger::Warning("again");
        ZLogger::Warning("other {0}", i);
    }
    EXPECT_EQ(CountInFile(path, "again"), 1);
    ZLogger::Warning("again");
    EXPECT_EQ(CountInFile(path, "again"), 2) << "a dropped line must not renew its place";

    ZLogger::Release();
    ZLogger::Warning("late");
    EXPECT_EQ(Lines.size(), 21u);
    EXPECT_EQ(CountInFile(path, "late"), 0);
}

/// The file and the reports are read by others: no line, the engine's included, carries the password of an address.
TEST_F(ZLoggerTest, HidesThePasswordsOfAddresses) {
    const std::pair<const char*, const char*> texts[] = {
        {"a http://u:p@h/x and https://v@w?y=@z.", "a http://***@h/x and https://***@w?y=@z."},
        {"'ftp://u:p@h' mail a@b", "'ftp://***@h' mail a@b"},
        {"http://h or mail a@b, http://h/a@b", "http://h or mail a@b, http://h/a@b"},
        {"user:hunter2@host/x", "user:hunter2@host/x"},
    };
    for (const auto& [text, shown] : texts)
        EXPECT_EQ(HideAddressCredentials(text), shown) << text;

    ZLogger::RegisterLogMsgCallBack(Collect);
    const std::string path = *ZLogger::GetLogFilePath();
    ZLogger::Error("download of {0} failed", "http://user:hunter2@cdn.test/a.ab");
    Console::LogError("the engine saw https://user:hunter2@cdn.test/b.ab");
    EXPECT_THAT(Lines, ElementsAre(HasSubstr("download of http://***@cdn.test/a.ab failed"),
                                   HasSubstr("the engine saw https://***@cdn.test/b.ab")));
    EXPECT_EQ(CountInFile(path, "***@cdn.test"), 2);
    EXPECT_EQ(CountInFile(path, "hunter2"), 0);
}

TEST_F(ZLoggerTest, KeepsTheTwoNewestFilesAndStampsItsLines) {
    struct Earlier {
        std::vector<std::pair<const char*, int>> filesAndHoursAgo;
        std::vector<std::string> kept;
    };
    const Earlier cases[] = {
        {{{"log_game03.txt", 2}, {"log_game01.txt", 4}, {"log_game04.txt", 1}, {"log_game02.txt", 3}},
         {"log_game03.txt", "log_game04.txt"}},
        // The last two were written in a time zone further west, whose local times, and so names, run behind.
        {{{"log_game261230220000.txt", 9},
          {"log_game261230230000.txt", 8},
          {"log_game261230050000.txt", 7},
          {"log_game261230060000.txt", 6}},
         {"log_game261230050000.txt", "log_game261230060000.txt"}},
    };
    for (const Earlier& earlier : cases) {
        ZLogger::Release();
        std::filesystem::remove_all(Folder());
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& [name, hoursAgo] : earlier.filesAndHoursAgo) {
            WriteFileAtomically(Folder() + name, {});
            std::filesystem::last_write_time(Folder() + name, now - std::chrono::hours(hoursAgo));
        }
        BaseLogger::Init();
        ZLogger::InfoNoStack("first");

        const std::string path = *ZLogger::GetLogFilePath();
        EXPECT_THAT(*ZLogger::GetLogFilePaths(),
                    ElementsAre(Folder() + earlier.kept[0], Folder() + earlier.kept[1], path));
        EXPECT_THAT(path, MatchesRegex(".*/log_game[0-9]{14}\\.txt"));
        EXPECT_THAT(std::string(AsText(ReadFile(path))),
                    MatchesRegex("\xEF\xBB\xBF[0-9-]{10} [0-9:]{8},[0-9]{3} \\[INFO\\]: first\n"));
    }
}

// A flood of distinct lines, a script that fails every frame with a new text, fills the file up to its bound and no
// further; the sinks and the console still hear every line.
TEST_F(ZLoggerTest, StopsWritingTheFileAtItsBound) {
    ZLogger::RegisterLogMsgCallBack(Collect);
    const Testing::LogCapture log;
    const std::string path = *ZLogger::GetLogFilePath();
    const std::string line(1 << 20, 'x');
    const size_t lines = LogWriter::MostFileBytes / line.size() + 8;
    {
        // Every line is repeated on the console too, which is no place for this many megabytes.
        const int console = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDERR_FILENO);
        const ScopeExit restore([&] {
            dup2(console, STDERR_FILENO);
            close(console);
            close(nowhere);
        });
        for (size_t i = 0; i < lines; ++i)
            ZLogger::WarningNoStack("{0} {1}", i, line);
        ZLogger::WarningNoStack("short and late");
    }
    EXPECT_EQ(Lines.size(), lines + 1);
    EXPECT_EQ(log.Count("short and late"), 1);
    EXPECT_EQ(log.Count("is full"), 1);

    const std::string file = ReadTextFile(path);
    EXPECT_LE(file.size(), static_cast<size_t>(LogWriter::MostFileBytes) + 200);
    // Only the end of the file, so that a failure does not print megabytes.
    EXPECT_THAT(file.substr(file.size() - std::min<size_t>(file.size(), 200)),
                EndsWith(" [WARNING]: the log file is full: the later lines of this run are not written to it\n"));
    EXPECT_EQ(file.find("short and late"), file.npos);
    ZLogger::Release();
}

TEST_F(ZLoggerTest, LeavesTheFileOfAnotherRunningClientWhole) {
    // Another client started in the same hundredth of a second and still writes its file, the oldest of three.
    ZLogger::Release();
    std::filesystem::remove_all(Folder());
    const std::string theirs = Folder() + "log_game" + Clock::FormatLocal("yyMMddHHmmssff") + ".txt";
    WriteFileAtomically(theirs, AsBytes("their line\n"));
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(theirs, now - std::chrono::hours(3));
    for (const char* earlier : {"log_game01.txt", "log_game02.txt"})
        WriteFileAtomically(Folder() + earlier, {});
    const int held = open(theirs.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_SH), 0);

    BaseLogger::Init();
    ZLogger::InfoNoStack("ours");
    close(held);

    const std::string ours = *ZLogger::GetLogFilePath();
    EXPECT_NE(ours, theirs);
    EXPECT_EQ(ReadTextFile(theirs), "their line\n");
    EXPECT_EQ(CountInFile(ours, "ours"), 1);
    EXPECT_THAT(*ZLogger::GetLogFilePaths(),
                UnorderedElementsAre(Folder() + "log_game01.txt", Folder() + "log_game02.txt", theirs, ours));
}

TEST_F(ZLoggerTest, ASinkThatRaisesCostsNeitherTheLineNorTheCaller) {
    const Testing::LogCapture log;
    Testing::Script script;
    script.Run(R"lua(
        heard = {}
        native.ZLogger.RegisterLogMsgCallBack(function(text) error("broken sink") end)
        native.ZLogger.RegisterLogMsgCallBack(function(text) heard[#heard + 1] = text end)
    )lua");
    ZLogger::RegisterLogMsgCallBack([](const std::string&, LogLevel) { throw Error("native sink"); });
    ZLogger::RegisterLogMsgCallBack(Collect);

    EXPECT_NO_THROW(ZLogger::WarningNoStack("kept"));
    EXPECT_THAT(Lines, ElementsAre(" [WARNING]: kept"));
    EXPECT_EQ(script.Run("return heard[1]").Get<std::string>(), " [WARNING]: kept");
    EXPECT_EQ(CountInFile(*ZLogger::GetLogFilePath(), "kept"), 1);
    EXPECT_EQ(log.Count("native sink"), 1);
    EXPECT_EQ(log.Count("broken sink"), 1);
    ZLogger::Release();
}

TEST_F(ZLoggerTest, ASinkThatLogsWhatItHearsEndsAndAFilterThatRaisesKeepsTheLine) {
    const Testing::LogCapture log;
    // Bounded by itself, so that a logger without a bound fails here instead of running out of stack.
    const auto echo = +[](const std::string& text, LogLevel level) {
        Collect(text, level);
        if (Lines.size() < 50)
            ZLogger::WarningNoStack("echo {0}", Lines.size());
    };
    ZLogger::RegisterLogMsgCallBack(echo);
    ZLogger::WarningNoStack("outer");
    ZLogger::UnRegisterLogMsgCallBack(echo);
    EXPECT_THAT(Lines, ElementsAre(" [WARNING]: outer", " [WARNING]: echo 1", " [WARNING]: echo 2"));
    EXPECT_EQ(CountInFile(*ZLogger::GetLogFilePath(), "echo 3"), 1) << "the deepest line still reaches the file";

    BaseLogger::SetFilterMsgCallback([](const std::string&) -> bool { throw Error("broken filter"); });
    EXPECT_NO_THROW(ZLogger::WarningNoStack("kept"));
    EXPECT_EQ(CountInFile(*ZLogger::GetLogFilePath(), "kept"), 1);
    EXPECT_EQ(log.Count("broken filter"), 1);
    ZLogger::Release();
}

TEST_F(ZLoggerTest, ADuplicateSinkIsNamedByTheRegistration) {
    ZLogger::RegisterLogMsgCallBack(Collect);
    ZLogger::RegisterLogMsgCallBack(Collect);
    EXPECT_THAT(Lines, ElementsAre(StartsWith(" [WARNING]: BaseLogger.RegisterLogMsgCallBack(): BaseLogger "
                                              "RegisterLogMsgCallBack duplicate (")));
}

TEST(RecentTextsTest, HoldsBackTheSameLinesAndKeepsLittleOfLongOnes) {
    const std::string big(RecentTexts::MostWholeBytes * 4, 'x');
    struct Case {
        const char* what;
        std::string first, second;
        bool repeats;
    };
    const Case cases[] = {
        {"a short line twice", "a", "a", true},
        {"two short lines", "a", "b", false},
        {"a long line twice", big, big, true},
        {"long lines that differ at their end", big + "a", big + "b", false},
        {"long lines that differ in their size", big, big + "x", false},
        {"a line at the bound and one past it", big.substr(0, RecentTexts::MostWholeBytes),
         big.substr(0, RecentTexts::MostWholeBytes + 1), false},
    };
    for (const Case& c : cases) {
        RecentTexts recent(10);
        EXPECT_FALSE(recent.Repeats(c.first)) << c.what;
        EXPECT_EQ(recent.Repeats(c.second), c.repeats) << c.what;
    }

    // Ten distinct lines of 4 MB each, let through and then gone from their callers, leave next to nothing held.
    RecentTexts recent(10);
    const int64_t before = MemoryFigures::totalAllocatedMemory();
    for (char last = 'a'; last < 'a' + 10; ++last)
        EXPECT_FALSE(recent.Repeats(std::string(4 << 20, 'x') + last));
    EXPECT_LT(MemoryFigures::totalAllocatedMemory() - before, 1 << 20);
    EXPECT_TRUE(recent.Repeats(std::string(4 << 20, 'x') + 'a'));
}

using ZLoggerThreadTest = ZLoggerTest;

TEST_F(ZLoggerThreadTest, WorkersLogWhileAScriptListensAndTheLoggerIsReleased) {
    Testing::Script script;
    script.Run(R"lua(
        heard = 0
        native.ZLogger.RegisterLogMsgCallBack(function(text) heard = heard + 1; last = text end)
        native.ZLogger.InfoNoStack("{0} {1:F1} {2}", "a", 1.25, true)
        check.equal(last, " [INFO]: a 1.3 True")
    )lua");

    std::vector<std::jthread> workers;
    for (int worker = 0; worker < 3; ++worker)
        workers.emplace_back([worker](std::stop_token stop) {
            for (int i = 0; i < 20 || (!stop.stop_requested() && i < 2000); ++i)
                ZLogger::InfoNoStack("{0} {1}", worker, i);
        });
    RunUntil([&] { return script.Run("return heard").Get<int>() > 60; });
    ZLogger::Release();
}

TEST_F(ZLoggerThreadTest, AScriptHearsAWorkersFloodInOneBoundedBatchEndingWithItsLastLine) {
    Testing::Script script;
    script.Run(R"lua(
        heard = 0
        native.ZLogger.RegisterLogMsgCallBack(function(text) heard = heard + 1; last = text end)
    )lua");
    constexpr int floodLines = static_cast<int>(ScriptSinks::MostPendingLines) + 500;
    std::jthread([] {
        for (int i = 0; i < floodLines; ++i)
            ZLogger::InfoNoStack("flood {0}", i);
        ZLogger::Error("the real error");
    }).join();
    EXPECT_LE(ScriptSinks::PendingLines(), ScriptSinks::MostPendingLines);

    Testing::LogCapture console;
    StepFrames(1);
    EXPECT_EQ(script.Run("return heard").Get<int>(), static_cast<int>(ScriptSinks::MostPendingLines));
    EXPECT_THAT(script.Run("return last").Get<std::string>(), StartsWith(" [ERROR]: the real error"));
    EXPECT_EQ(console.Count(Format("ScriptSinks dropped {0} lines", floodLines + 1 - ScriptSinks::MostPendingLines)),
              1);
}

} // namespace
} // namespace Vesk
