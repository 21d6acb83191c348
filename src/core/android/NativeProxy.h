#pragma once

#include "core/android/BaseNativeProxy.h"
#include "platform/script/LuaValue.h"

namespace Vesk {

/// The game's bridge to the Android side: the launcher's, and the messages for Lua and package downloads.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") NativeProxy : public BaseNativeProxy {
public:
    using TextHandler = Delegate<void(const std::string& text)>;

    static Ref<NativeProxy> Init(const Ref<SceneObject>& object);

    /// Binds `NativeInterface.HandleNativeCall` of these globals, or unbinds for none. Globals without that table leave
    /// the binding as it is.
    static void PrepareLuaCall(const Ref<LuaTable>& luaG);

    void HandleNativeCall(const std::string& jsonStr);
    /// "1" while an application package is being downloaded.
    void NCallCheckUpdateDownload(const std::string& state);
    void NCallSetDownloadBBPkgState(const std::string& json);

    /// Where the states of the Android side's package downloads go. The application fills it in; while it is none, a
    /// state is logged as a warning and dropped.
    NO_SCRIPT static inline TextHandler setPackageDownloadInfo;

private:
    static inline Ref<NativeProxy> _instance;
    static inline TextHandler _luaFunc;
};

} // namespace Vesk
