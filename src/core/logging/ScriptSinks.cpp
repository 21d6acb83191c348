#include "core/logging/ScriptSinks.h"

#include "platform/object/Foreign.h"
#include "platform/tasks/Workers.h"

namespace Vesk {
namespace {

Multicast<void(const std::string&, LogLevel)> sinks;

void Relay(const std::string& text, LogLevel level) {
    if (IsMainThread())
        sinks(text, level);
    else
        PostToMainThread([text, level] { sinks(text, level); });
}

} // namespace

bool ScriptSinks::Accepts(const BaseLogger::LogMsgCallback& sink) {
    return dynamic_cast<Foreign*>(sink.HeldObject()) != nullptr;
}

void ScriptSinks::Add(const BaseLogger::LogMsgCallback& sink) {
    if (sinks.Contains(sink))
        return BaseLogger::WarnOfDuplicate(sink);
    if (!sinks)
        BaseLogger::RegisterLogMsgCallBack(Relay);
    sinks += sink;
}

void ScriptSinks::Remove(const BaseLogger::LogMsgCallback& sink) {
    sinks -= sink;
    if (!sinks)
        BaseLogger::UnRegisterLogMsgCallBack(Relay);
}

} // namespace Vesk
