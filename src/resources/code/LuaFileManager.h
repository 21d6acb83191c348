/*
 * Gives scripts one shared ModuleBundle for their code and forwards each call to it. Init has to
 * have called back before modules can be read.
 */
#pragma once

#include "core/files/GameCommPaths.h"
#include "resources/code/ModuleBundle.h"

namespace Vesk {

/// The ModuleBundle of the scripts. `require "x.Start"` reads its file "x.Start.lua".
class SCRIPT_CLASS("Vesk") LuaFileManager final : public Object {
public:
    PROPERTY static Ref<LuaFileManager> Instance() { return SharedInstance<LuaFileManager>(); }

    void Init(Action onLoaded) { _bundle->Open(GameCommPaths::LuaListFileResPath, std::move(onLoaded)); }
    std::optional<Bytes> GetLuaBytes(const std::string& luaModule) { return _bundle->GetBytes(luaModule); }
    void RemoveLuaBytes(const std::string& luaModule) { _bundle->Release(luaModule); }
    // The bundle stays open here, so modules can be read again; after RemoveAllLuaBytes that takes
    // a new Init.
    void RemoveUsedLuaBytes() { _bundle->ReleaseUsed(); }
    void RemoveAllLuaBytes() { _bundle->ReleaseAll(); }

private:
    const Ref<ModuleBundle> _bundle = New<ModuleBundle>();
};

} // namespace Vesk
