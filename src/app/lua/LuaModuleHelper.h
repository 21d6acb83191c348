#pragma once

#include "platform/object/Console.h"
#include "platform/script/LuaLeakCheck.h"
#include "platform/script/LuaVm.h"

#include <mutex>

namespace Vesk {

/// The debugging aid that scripts find in the global "CS_luaHelper".
class SCRIPT_CLASS("Vesk") LuaModuleHelper final : public Object {
public:
    NO_SCRIPT explicit LuaModuleHelper(Ref<LuaVm> vm) : _luaEnv(std::move(vm)) {}

    /// Runs a console command. Gives the last line that was logged meanwhile, a line feed, and the results or the
    /// error.
    std::string DoString(std::string_view luaCode, bool closeLoggerRecord);

    /// These make further native modules available to `require`.
    void RegisterLPEG();
    void RegisterSocket();
    void RegisterPBEx();

    /// These give the number of tables that may leak. A check without a start is the start.
    int StartMemoryLeakCheck();
    int MemoryLeakCheck();
    std::string MemoryLeakReport(int maxLevel) const;
    std::string MemoryLeakDataStr() const { return _memData ? _memData->ToString() : ""; }
    void MemoryLeakDataClear();

private:
    using NativeModules = std::initializer_list<std::pair<const char*, LuaVm::ModuleOpener>>;

    void Register(std::string_view operation, NativeModules modules);
    std::string Evaluate(std::string_view luaCode);
    void RecordLogMessage(const std::string& message, const std::string& stack, LogType type);

    const Ref<LuaVm> _luaEnv;
    /// Workers log too.
    std::mutex _recordMutex;
    std::string _recordStr;
    std::optional<LuaLeakCheck> _memData;
};

} // namespace Vesk
