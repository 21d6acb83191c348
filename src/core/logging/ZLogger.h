#pragma once

#include "core/logging/BaseLogger.h"
#include "platform/object/Any.h"

namespace Vesk {

/// What all code logs through: `ZLogger::Error("[USpriteMgr] LoadAtlas {0} failed", name)`. It adds the repeat filter
/// to BaseLogger. Any thread may call it, and a call whose level is masked formats nothing.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ZLogger {
public:
    template <class... Args>
    NO_SCRIPT static void Debug(std::string_view message, const Args&... args) {
        Write(LogLevel::DEBUG, message, {args...});
    }
    template <class... Args>
    NO_SCRIPT static void Info(std::string_view message, const Args&... args) {
        Write(LogLevel::INFO, message, {args...});
    }
    template <class... Args>
    NO_SCRIPT static void Warning(std::string_view message, const Args&... args) {
        Write(LogLevel::WARNING, message, {args...});
    }
    template <class... Args>
    NO_SCRIPT static void Error(std::string_view message, const Args&... args) {
        Write(LogLevel::ERROR, message, {args...});
    }
    template <class... Args>
    NO_SCRIPT static void Except(std::string_view message, const Args&... args) {
        Write(LogLevel::EXCEPT, message, {args...});
    }
    template <class... Args>
    NO_SCRIPT static void Critical(std::string_view message, const Args&... args) {
        Write(LogLevel::CRITICAL, message, {args...});
    }
    /// Without the name of the caller.
    template <class... Args>
    NO_SCRIPT static void InfoNoStack(std::string_view message, const Args&... args) {
        Write(LogLevel::INFO, message, {args...}, false);
    }
    template <class... Args>
    NO_SCRIPT static void WarningNoStack(std::string_view message, const Args&... args) {
        Write(LogLevel::WARNING, message, {args...}, false);
    }
    /// A warning from the game connection.
    template <class... Args>
    NO_SCRIPT static void SNError(std::string_view message, const Args&... args) {
        Write(LogLevel::WARNING, message, {args...});
    }

    /// When the comparison is false these log, at ERROR and at DEBUG, and go on.
    template <class... Args>
    NO_SCRIPT static void Assert(bool comparison, std::string_view message, const Args&... args) {
        WriteAssert(comparison, message, {args...});
    }
    template <class... Args>
    NO_SCRIPT static void Test(bool comparison, std::string_view message, const Args&... args) {
        WriteTest(comparison, message, {args...});
    }
    static void Assert(bool comparison) { WriteAssert(comparison, std::nullopt, {}); }
    static void Test(bool comparison) { WriteTest(comparison, std::nullopt, {}); }

    // The same operations as scripts call them.
    static void Debug(const Any& message, const Rest& args);
    static void Info(const Any& message, const Rest& args);
    static void Warning(const Any& message, const Rest& args);
    static void Error(const Any& message, const Rest& args);
    static void Except(const Any& message, const Rest& args);
    static void Critical(const Any& message, const Rest& args);
    static void InfoNoStack(const Any& message, const Rest& args);
    static void WarningNoStack(const Any& message, const Rest& args);
    static void SNError(const Any& message, const Rest& args);
    static void Assert(bool comparison, const Any& message, const Rest& args);
    static void Test(bool comparison, const Any& message, const Rest& args);
    static void ArrayDebug(const std::vector<Any>& values);

    static void SetLogLevels(LogLevel mask);
    /// Switches the repeat filter. What it has seen stays in its memory.
    static void SetFilterState(bool isOn);
    static bool GetShowStackState();
    static void SetShowStackState(bool isShown);
    static bool GetWriteState();
    static void SetWriteState(bool isWritten);

    /// A sink that is a Lua function hears a worker's lines on the main thread, in the next frame.
    static void RegisterLogMsgCallBack(const BaseLogger::LogMsgCallback& sink);
    static void UnRegisterLogMsgCallBack(const BaseLogger::LogMsgCallback& sink);

    static std::optional<std::string> GetLogFilePath();
    static std::optional<std::vector<std::string>> GetLogFilePaths();
    static void Release();

    /// The repeat filter: true for a line that equals one of the last ten that passed.
    static bool HashString(const std::string& text);

    static constexpr int MAX_CACHE_QUEUE_NUM = 10;

private:
    using Arguments = std::initializer_list<FormatArg>;

    static void SetUp();
    static void Write(LogLevel level, BaseLogger::Message message, Arguments args, bool mayShowStack = true);
    static void WriteAssert(bool comparison, std::optional<std::string_view> message, Arguments args);
    static void WriteTest(bool comparison, std::optional<std::string_view> message, Arguments args,
                          std::source_location caller = std::source_location::current());
};

} // namespace Vesk
