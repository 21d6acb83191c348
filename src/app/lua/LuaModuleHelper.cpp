/*
 * Runs console commands in the script VM and returns their outcome as text, adds optional native
 * modules, and keeps one leak-check record between calls. A failing command becomes part of the
 * returned text and a failing registration becomes a log line, while the leak calls catch nothing
 * themselves. Log callbacks and the command share the recorded line under a mutex.
 */
#include "app/lua/LuaModuleHelper.h"

#include "core/logging/ZLogger.h"
#include "platform/script/modules/LuaModules.h"

namespace Vesk {

std::string LuaModuleHelper::DoString(std::string_view luaCode, bool closeLoggerRecord) {
    const Console::Listener recorder(this, &LuaModuleHelper::RecordLogMessage);
    Console::AddListener(recorder);
    const bool wasWriting = ZLogger::GetWriteState();
    if (closeLoggerRecord)
        ZLogger::SetWriteState(false);
    // Evaluate turns a standard exception into text, so a failing command still reaches the
    // restored write state and the listener's removal.
    const std::string result = Evaluate(luaCode);
    if (closeLoggerRecord)
        ZLogger::SetWriteState(wasWriting);
    Console::RemoveListener(recorder);

    // Emptying the record under the lock keeps this command's line out of the next command's
    // answer.
    const std::lock_guard lock(_recordMutex);
    return std::exchange(_recordStr, "") + '\n' + result;
}

// Results "a" and "b" give "( a  b )", and no results give "()".
std::string LuaModuleHelper::Evaluate(std::string_view luaCode) {
    try {
        std::string text = "(";
        for (const Any& value : _luaEnv->DoString(luaCode))
            text += Format(" {0} ", value);
        return text + ')';
    } catch (const std::exception& error) {
        return error.what();
    }
}

void LuaModuleHelper::RecordLogMessage(const std::string& message, const std::string&, LogType type) {
    const std::lock_guard lock(_recordMutex);
    // Each message replaces the one before, so only the last survives.
    _recordStr = Format(" [{0}]: {1}", type, message);
}

// An error ends the loop: modules added before it stay, later ones are skipped.
void LuaModuleHelper::Register(std::string_view operation, NativeModules modules) {
    try {
        for (const auto& [name, open] : modules)
            _luaEnv->AddModule(name, open);
    } catch (const std::exception& error) {
        ZLogger::Error("{0} failed {1}", operation, error);
    }
}

void LuaModuleHelper::RegisterLPEG() {
    Register("RegisterLPEG", {{"lpeg", Lua::OpenLpeg}});
}

void LuaModuleHelper::RegisterSocket() {
    // Scripts expect the bare core under both names.
    Register("RegisterSocket", {{"socket.core", Lua::OpenSocketCore}, {"socket", Lua::OpenSocketCore}});
}

void LuaModuleHelper::RegisterPBEx() {
    Register("RegisterPBEx", {{"pb.io", Lua::OpenPbIo},
                              {"pb.conv", Lua::OpenPbConv},
                              {"pb.slice", Lua::OpenPbSlice},
                              {"pb.buffer", Lua::OpenPbBuffer}});
}

int LuaModuleHelper::StartMemoryLeakCheck() {
    // A repeated start replaces the earlier record.
    _memData.emplace(*_luaEnv);
    return 0;
}

int LuaModuleHelper::MemoryLeakCheck() {
    return _memData ? _memData->Check(*_luaEnv) : StartMemoryLeakCheck();
}

std::string LuaModuleHelper::MemoryLeakReport(int maxLevel) const {
    return _memData ? _memData->Report(*_luaEnv, maxLevel) : "";
}

void LuaModuleHelper::MemoryLeakDataClear() {
    _memData.reset();
    _luaEnv->CollectGarbage();
}

} // namespace Vesk
