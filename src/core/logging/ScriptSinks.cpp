#include "core/logging/ScriptSinks.h"

#include "platform/object/Foreign.h"
#include "platform/tasks/Workers.h"

namespace Vesk {
namespace {

Multicast<void(const std::string&, LogLevel)> sinks;

void CallAll(const std::string& text, LogLevel level) {
    sinks.ForEach([&](const BaseLogger::LogMsgCallback& sink) { BaseLogger::CallSink(sink, text, level); });
}

void Relay(const std::string& text, LogLevel level) {
    if (IsMainThread())
        CallAll(text, level);
    else
        PostToMainThread([text, level] { CallAll(text, level); });
}

} // namespace

bool ScriptSinks::Accepts(const BaseLogger::LogMsgCallback& sink) {
    return dynamic_cast<Foreign*>(sink.HeldObject()) != nullptr;
}

bool ScriptSinks::Add(const BaseLogger::LogMsgCallback& sink) {
    if (sinks.Contains(sink))
        return false;
    if (!sinks)
        BaseLogger::RegisterLogMsgCallBack(Relay);
    sinks += sink;
    return true;
}

void ScriptSinks::Clear() {
    sinks.Clear();
}

void ScriptSinks::Remove(const BaseLogger::LogMsgCallback& sink) {
    sinks -= sink;
    if (!sinks)
        BaseLogger::UnRegisterLogMsgCallBack(Relay);
}

} // namespace Vesk
