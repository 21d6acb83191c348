#pragma once

#include "core/logging/LogLevel.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

#include <source_location>

namespace Vesk {

/// The logger behind ZLogger: the level mask, the form of each line, the sinks, the filter and the log file. It also
/// takes in what the engine logs. It sets itself up on first use, and any thread may call it.
class BaseLogger {
public:
    /// Gets every line that passes the mask, before the filter and without the time. It runs on the thread that logged.
    using LogMsgCallback = Delegate<void(const std::string& text, LogLevel level)>;
    /// Swallows a line by giving true.
    using FilterMsgCallback = Delegate<bool(const std::string& text)>;

    /// A format text, and the function that logs it.
    struct Message {
        Message(const std::convertible_to<std::string_view> auto& text,
                std::source_location caller = std::source_location::current())
            : text(text), caller(caller) {}

        std::string_view text;
        std::source_location caller;
    };

    /// Stands before every line that is repeated on the engine's console, so that it is not taken in again.
    static constexpr std::string_view LOGGER_PREFIX = "[`Logger`]";

    /// Opens a log file unless there is one, and after a release listens to the engine again.
    static void Init();
    /// Drops the sinks, the filter and the file, and stops listening to the engine. Later lines go nowhere.
    static void Release();

    /// A message without arguments is not formatted. One that cannot be formatted is replaced by the reason.
    static void Debug(Message message, FormatArgs args = {}) { Write(LogLevel::DEBUG, message, args); }
    static void Info(Message message, FormatArgs args = {}) { Write(LogLevel::INFO, message, args); }
    static void Warning(Message message, FormatArgs args = {}) { Write(LogLevel::WARNING, message, args); }
    static void Error(Message message, FormatArgs args = {}) { Write(LogLevel::ERROR, message, args); }
    static void Except(Message message, FormatArgs args = {}) { Write(LogLevel::EXCEPT, message, args); }
    static void Critical(Message message, FormatArgs args = {}) { Write(LogLevel::CRITICAL, message, args); }
    static void Assert(bool comparison, std::optional<std::string_view> message, FormatArgs args = {});

    /// What the level operations do. The lower three name their caller and the upper three add the stack, unless
    /// `mayShowStack` or the setting is off.
    static void Write(LogLevel level, Message message, FormatArgs args, bool mayShowStack = true);
    /// The path of every finished line: the sinks, the filter, the file and, with `mirror`, the engine's console.
    static void Log(const std::string& text, LogLevel level, bool mirror);

    static std::string LoggerStringFormat(std::string_view message, FormatArgs args);
    /// What a failed `Assert` or `Test` says.
    static std::string DescribeFailure(std::optional<std::string_view> message, FormatArgs args);

    static bool IsEnabled(LogLevel level);
    static void SetLogLevels(LogLevel mask);
    static bool GetShowStackState();
    static void SetShowStackState(bool isShown);
    /// While off, lines go to the engine's console only.
    static bool GetWriteState();
    static void SetWriteState(bool isWritten);

    static void SetFilterMsgCallback(FilterMsgCallback filter);
    /// A sink that is registered already is not added again. A script's sink runs on the main thread only.
    static void RegisterLogMsgCallBack(const LogMsgCallback& sink);
    static void UnRegisterLogMsgCallBack(const LogMsgCallback& sink);
    /// Calls one sink as `Log` does: an error in it is reported on the console, and the caller goes on.
    static void CallSink(const LogMsgCallback& sink, const std::string& text, LogLevel level);

    /// Nothing after `Release`.
    static std::optional<std::string> GetLogFilePath();
    static std::optional<std::vector<std::string>> GetLogFilePaths();

private:
    struct State;

    /// How deep lines that sinks log while they handle one still reach the sinks.
    static constexpr int MaxSinkDepth = 3;

    /// Asks the filter. One that raises is reported on the console, and keeps the line.
    static bool Swallows(const FilterMsgCallback& filter, const std::string& text);

    static State& TheState();
    static std::string GetStackInfo(const std::source_location& caller);
    static void ProcessExceptionReport(const std::string& message, const std::string& stack, LogType type);
};

} // namespace Vesk
