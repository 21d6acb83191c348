/*
 * Adds a repeat filter to BaseLogger and lets scripts log along the same path as native code. A
 * script's message and arguments are made into one text, which goes to the native overload of the
 * same name. Both kinds of call then meet in the private write functions, which see to it that the
 * filter is installed before a line goes on. The texts that the filter remembers are shared by all
 * threads, under one lock.
 */
#include "core/logging/ZLogger.h"

#include "core/logging/RecentTexts.h"
#include "pathfinding/fixed/DetLog.h"
#include "platform/object/Text.h"

#include <mutex>

namespace Vesk {
namespace {

/// Only sets a pointer: the log file must not be opened before the persistent folder is known.
[[maybe_unused]] const DetLog::Sink detLogSinks[] = {
    DetLog::Info = [](const std::string& message) { ZLogger::InfoNoStack(message); },
    DetLog::Warning = [](const std::string& message) { ZLogger::Warning(message); },
    DetLog::Error = [](const std::string& message) { ZLogger::Error(message); },
};

std::string ScriptText(const Any& message, const Rest& args) {
    // A script's message is often the error it caught, whose text form can fail as well: like an argument that cannot
    // be formatted, it gives the line the reason, and the script's error handler does not fail in turn.
    std::string text;
    try {
        text = message.ToString();
    } catch (const std::exception& error) {
        // The arguments are left out here, and the reason is not formatted, so braces in it are
        // not taken for placeholders.
        return error.what();
    }
    return BaseLogger::LoggerStringFormat(text, std::vector<FormatArg>(args.begin(), args.end()));
}

} // namespace

// The one-argument call picks the template overload, which passes no arguments on, so the text is
// not formatted twice: "got {0}" with the argument "{1}" stays "got {1}".
void ZLogger::Debug(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::DEBUG))
        Debug(ScriptText(message, args));
}

void ZLogger::Info(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::INFO))
        Info(ScriptText(message, args));
}

void ZLogger::Warning(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::WARNING))
        Warning(ScriptText(message, args));
}

void ZLogger::Error(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::ERROR))
        Error(ScriptText(message, args));
}

void ZLogger::Except(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::EXCEPT))
        Except(ScriptText(message, args));
}

void ZLogger::Critical(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::CRITICAL))
        Critical(ScriptText(message, args));
}

void ZLogger::InfoNoStack(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::INFO))
        InfoNoStack(ScriptText(message, args));
}

void ZLogger::WarningNoStack(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::WARNING))
        WarningNoStack(ScriptText(message, args));
}

// Logs at WARNING despite its name, so that is the level the mask is asked for.
void ZLogger::SNError(const Any& message, const Rest& args) {
    if (BaseLogger::IsEnabled(LogLevel::WARNING))
        SNError(ScriptText(message, args));
}

void ZLogger::Assert(bool comparison, const Any& message, const Rest& args) {
    // A message of None takes the overload without one, so the failure is described as having no
    // message; the arguments are then not used.
    if (!comparison)
        message.IsNone() ? Assert(false) : Assert(false, ScriptText(message, args));
}

void ZLogger::Test(bool comparison, const Any& message, const Rest& args) {
    if (!comparison)
        message.IsNone() ? Test(false) : Test(false, ScriptText(message, args));
}

void ZLogger::ArrayDebug(const std::vector<Any>& values) {
    if (!BaseLogger::IsEnabled(LogLevel::DEBUG))
        return;
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const Any& value : values)
        texts.push_back(value.ToString());
    // The empty argument list keeps braces inside the values as they are. The values "a" and "b"
    // give "Array: a, b".
    Write(LogLevel::DEBUG, "Array: " + Join(texts, ", "), {});
}

void ZLogger::SetLogLevels(LogLevel mask) {
    SetUp();
    BaseLogger::SetLogLevels(mask);
}

void ZLogger::SetFilterState(bool isOn) {
    // The one-time installation has to be used up first: otherwise the first line logged after
    // switching the filter off would install it again.
    SetUp();
    BaseLogger::SetFilterMsgCallback(isOn ? HashString : nullptr);
}

bool ZLogger::GetShowStackState() {
    return BaseLogger::GetShowStackState();
}

void ZLogger::SetShowStackState(bool isShown) {
    BaseLogger::SetShowStackState(isShown);
}

bool ZLogger::GetWriteState() {
    return BaseLogger::GetWriteState();
}

void ZLogger::SetWriteState(bool isWritten) {
    BaseLogger::SetWriteState(isWritten);
}

void ZLogger::RegisterLogMsgCallBack(const BaseLogger::LogMsgCallback& sink) {
    SetUp();
    BaseLogger::RegisterLogMsgCallBack(sink);
}

void ZLogger::UnRegisterLogMsgCallBack(const BaseLogger::LogMsgCallback& sink) {
    BaseLogger::UnRegisterLogMsgCallBack(sink);
}

std::optional<std::string> ZLogger::GetLogFilePath() {
    return BaseLogger::GetLogFilePath();
}

std::optional<std::vector<std::string>> ZLogger::GetLogFilePaths() {
    return BaseLogger::GetLogFilePaths();
}

void ZLogger::Release() {
    // As in SetFilterState, this keeps a later line from installing the filter again after the
    // release has dropped it.
    SetUp();
    BaseLogger::Release();
}

// Asking also records: a new text is stored at once. After A, ten other new texts push A out, and
// it passes again.
bool ZLogger::HashString(const std::string& text) {
    static std::mutex mutex;
    static RecentTexts recent(MAX_CACHE_QUEUE_NUM);

    // Nothing under this lock may log, since that line would come back to the filter and wait for
    // the same mutex.
    std::scoped_lock lock(mutex);
    return recent.Repeats(text);
}

void ZLogger::SetUp() {
    static std::once_flag once;
    // Threads that log first at the same moment wait here until the filter is in place.
    std::call_once(once, BaseLogger::SetFilterMsgCallback, HashString);
}

void ZLogger::Write(LogLevel level, BaseLogger::Message message, Arguments args, bool mayShowStack) {
    SetUp();
    BaseLogger::Write(level, message, args, mayShowStack);
}

void ZLogger::WriteAssert(bool comparison, std::optional<std::string_view> message, Arguments args) {
    SetUp();
    BaseLogger::Assert(comparison, message, args);
}

void ZLogger::WriteTest(bool comparison, std::optional<std::string_view> message, Arguments args,
                        std::source_location caller) {
    // The mask is asked before the text is built. Message only views that text, which lives until
    // the call returns.
    if (!comparison && BaseLogger::IsEnabled(LogLevel::DEBUG))
        Write(LogLevel::DEBUG, {"Test " + BaseLogger::DescribeFailure(message, args) + " #", caller}, {});
}

} // namespace Vesk
