#include "core/logging/BaseLogger.h"

#include "core/logging/LogWriter.h"
#include "core/logging/ScriptSinks.h"
#include "platform/device/Clock.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/StackTrace.h"
#include "platform/web/Uri.h"

namespace Vesk {

struct BaseLogger::State {
    /// Sinks and the console log in their turn, so callers work on a copy of this and hold no lock meanwhile.
    struct Outputs {
        Multicast<void(const std::string&, LogLevel)> sinks;
        FilterMsgCallback filter;
        std::shared_ptr<LogWriter> writer = std::make_shared<LogWriter>();
    };

    State() { Console::AddListener(ProcessExceptionReport); }

    Outputs CopyOutputs() {
        std::scoped_lock lock(mutex);
        return outputs;
    }

    std::atomic<LogLevel> currentLogLevels = static_cast<LogLevel>(63);
    std::atomic<bool> isShowStack = true;
    std::atomic<bool> isWrite = true;
    std::mutex mutex;
    Outputs outputs;
};

namespace {

LogLevel LevelOf(LogType type) {
    switch (type) {
    case LogType::Error:
        return LogLevel::ERROR;
    case LogType::Warning:
        return LogLevel::WARNING;
    case LogType::Log:
        return LogLevel::INFO;
    case LogType::Exception:
        return LogLevel::EXCEPT;
    default:
        return LogLevel::DEBUG;
    }
}

} // namespace

BaseLogger::State& BaseLogger::TheState() {
    static State state;
    return state;
}

void BaseLogger::Init() {
    State& state = TheState();
    if (state.CopyOutputs().writer)
        return;
    auto writer = std::make_shared<LogWriter>();
    std::unique_lock lock(state.mutex);
    if (state.outputs.writer)
        return;
    state.outputs.writer = std::move(writer);
    lock.unlock();
    // Only a release leaves no writer, and it stopped listening too.
    Console::AddListener(ProcessExceptionReport);
}

void BaseLogger::Release() {
    State& state = TheState();
    Console::RemoveListener(ProcessExceptionReport);
    ScriptSinks::Clear();
    std::unique_lock lock(state.mutex);
    const State::Outputs released = std::exchange(state.outputs, {.writer = nullptr});
    lock.unlock();
    if (released.writer)
        released.writer->Release();
}

void BaseLogger::Assert(bool comparison, std::optional<std::string_view> message, FormatArgs args) {
    if (!comparison && IsEnabled(LogLevel::ERROR))
        Error(Format("Assert {0} #", DescribeFailure(message, args)));
}

void BaseLogger::Write(LogLevel level, Message message, FormatArgs args, bool mayShowStack) {
    if (!IsEnabled(level))
        return;
    const bool showsStack = mayShowStack && GetShowStackState();
    const std::string text = LoggerStringFormat(message.text, args);
    if (level < LogLevel::ERROR)
        Log(Format(" [{0}]: {1}{2}", level, showsStack ? GetStackInfo(message.caller) : "", text), level, true);
    else
        Log(Format(" [{0}]: {1}\n{2}", level, text, showsStack ? CaptureStackTrace(1) : ""), level, true);
}

void BaseLogger::Log(const std::string& line, LogLevel level, bool mirror) {
    // The file and the reports are read by others, and a failed download names its address whole.
    const std::string text = HideAddressCredentials(line);
    const auto [sinks, filter, writer] = TheState().CopyOutputs();
    // A sink may log while it handles a line, and the sinks hear that line too. One that logs whatever it hears would
    // do so until the stack runs out, so lines that deep go to the file only.
    static thread_local int sinkDepth = 0;
    if (sinkDepth < MaxSinkDepth) {
        ++sinkDepth;
        const ScopeExit leave([] { --sinkDepth; });
        sinks.ForEach([&](const LogMsgCallback& sink) { CallSink(sink, text, level); });
    }
    if ((filter && Swallows(filter, text)) || !writer)
        return;
    if (GetWriteState())
        writer->WriteLog(Clock::FormatLocal("yyyy-MM-dd HH:mm:ss,fff") + text, level, mirror);
    else
        LogWriter::EngineDebugOutput(text, level);
}

std::string BaseLogger::LoggerStringFormat(std::string_view message, FormatArgs args) {
    try {
        return args.empty() ? std::string(message) : FormatList(message, args);
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string BaseLogger::DescribeFailure(std::optional<std::string_view> message, FormatArgs args) {
    return message ? LoggerStringFormat(*message, args) : "comparison not pass!!";
}

bool BaseLogger::IsEnabled(LogLevel level) {
    return HasLevel(TheState().currentLogLevels, level);
}

void BaseLogger::SetLogLevels(LogLevel mask) {
    TheState().currentLogLevels = mask;
}

bool BaseLogger::GetShowStackState() {
    return TheState().isShowStack;
}

void BaseLogger::SetShowStackState(bool isShown) {
    TheState().isShowStack = isShown;
}

bool BaseLogger::GetWriteState() {
    return TheState().isWrite;
}

void BaseLogger::SetWriteState(bool isWritten) {
    TheState().isWrite = isWritten;
}

void BaseLogger::SetFilterMsgCallback(FilterMsgCallback filter) {
    std::scoped_lock lock(TheState().mutex);
    std::swap(TheState().outputs.filter, filter);
}

void BaseLogger::RegisterLogMsgCallBack(const LogMsgCallback& sink) {
    if (ScriptSinks::Accepts(sink)) {
        if (ScriptSinks::Add(sink))
            return;
    } else if (std::scoped_lock lock(TheState().mutex); !TheState().outputs.sinks.Contains(sink)) {
        return TheState().outputs.sinks += sink;
    }
    Warning(Format("BaseLogger RegisterLogMsgCallBack duplicate ({0})", sink));
}

void BaseLogger::CallSink(const LogMsgCallback& sink, const std::string& text, LogLevel level) {
    // A sink is outside code, a script's for one: its error must cost neither the line nor the caller's work. The
    // report goes to the console alone, marked as ours, so that it does not come back through the failing sink.
    try {
        sink(text, level);
    } catch (const std::exception& error) {
        Console::LogError(Format("{0}BaseLogger log sink ({1}) error ({2})", LOGGER_PREFIX, sink, error.what()));
    }
}

bool BaseLogger::Swallows(const FilterMsgCallback& filter, const std::string& text) {
    // A log call must not fail for its filter: the line is kept, and the report is marked as ours, like a sink's.
    try {
        return filter(text);
    } catch (const std::exception& error) {
        Console::LogError(Format("{0}BaseLogger log filter ({1}) error ({2})", LOGGER_PREFIX, filter, error.what()));
        return false;
    }
}

void BaseLogger::UnRegisterLogMsgCallBack(const LogMsgCallback& sink) {
    if (ScriptSinks::Accepts(sink))
        return ScriptSinks::Remove(sink);
    std::scoped_lock lock(TheState().mutex);
    TheState().outputs.sinks -= sink;
}

std::optional<std::string> BaseLogger::GetLogFilePath() {
    const auto writer = TheState().CopyOutputs().writer;
    return writer ? std::optional(writer->GetCurLogFilePath()) : std::nullopt;
}

std::optional<std::vector<std::string>> BaseLogger::GetLogFilePaths() {
    const auto writer = TheState().CopyOutputs().writer;
    return writer ? writer->GetCurLogFilePaths() : std::nullopt;
}

/// Makes "ZLogger.Info(): " of "static void Vesk::ZLogger::Info(std::string_view)". The name comes from the compiler
/// and not from the stack, where inlining would change it.
std::string BaseLogger::GetStackInfo(const std::source_location& caller) {
    std::string_view name = caller.function_name();
    name = name.substr(0, name.find('('));
    name.remove_prefix(name.find_last_of(" *&") + 1);
    const size_t beforeMethod = name.rfind("::");
    if (beforeMethod == name.npos || name.ends_with("::"))
        return "StackInfo";
    const std::string_view owner = name.substr(0, beforeMethod);
    return Format("{0}.{1}(): ", owner.substr(owner.rfind(':') + 1), name.substr(beforeMethod + 2));
}

void BaseLogger::ProcessExceptionReport(const std::string& message, const std::string& stack, LogType type) {
    if (const LogLevel level = LevelOf(type); !message.starts_with(LOGGER_PREFIX) && IsEnabled(level))
        Log(Format(" [SYS_{0}]: {1}\n{2}", level, message, stack), level, false);
}

} // namespace Vesk
