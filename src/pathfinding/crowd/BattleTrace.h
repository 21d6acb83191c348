#pragma once

#include "platform/object/CodePatch.h"
#include "platform/object/Delegate.h"

#include <exception>
#include <optional>

namespace Vesk {

class Any;

/// Where the deterministic code reports its steps, so that scripts can record or compare battles ("zhan"). Scripts
/// reach these members through `CatUtil`, which derives from this class.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BattleTrace {
public:
    /// Hears each step as a list of texts. While there is none, tracing costs one test.
    static inline Delegate<void(const std::vector<std::string>&)> zhan_log_func;

    /// Throws when there is a sink and the list, or an item of it, is none.
    PATCHABLE static void Zhan_Log(const std::optional<std::vector<Any>>& list);

private:
    /// Whether a patch has replaced `Zhan_Log`.
    static inline const RedirectionWatch zhanLogWatch = {CodePatch::CodeOf(&BattleTrace::Zhan_Log)};

public:
    /// The same for native code, whose items are integers or have a `ToString`. The sink may do anything, such as
    /// deleting the caller; an error that it raises is logged, so that the step that reported goes on. Once a patch
    /// has replaced `Zhan_Log`, the texts go through it.
    template <class... Items>
    NO_SCRIPT static void Write(const char* tag, const Items&... items) {
        if (zhan_log_func || zhanLogWatch.IsAnyRedirected()) [[unlikely]]
            Deliver({tag, TextOf(items)...});
    }

    /// Logs the error of an actor's call that the deterministic code makes and then goes on without.
    NO_SCRIPT static void LogFailure(const char* call, const std::exception& error);

private:
    static void Deliver(const std::vector<std::string>& texts);
    static std::string TextOf(const std::integral auto& number) { return std::to_string(number); }
    static std::string TextOf(const bool& flag) { return flag ? "True" : "False"; }
    static std::string TextOf(const auto& value) { return value.ToString(); }
};

} // namespace Vesk
