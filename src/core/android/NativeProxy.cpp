#include "core/android/NativeProxy.h"

#include "core/device/DevBaseConfig.h"
#include "core/logging/ZLogger.h"

namespace Vesk {

Ref<NativeProxy> NativeProxy::Init(const Ref<SceneObject>& object) {
    _instance = object->AddComponent<NativeProxy>();
    _instance->Announce();
    return _instance;
}

void NativeProxy::PrepareLuaCall(const Ref<LuaTable>& luaG) {
    if (!luaG) {
        _luaFunc = nullptr;
        return;
    }
    // A value of another kind, or a global that raises when read, counts as missing: the game starts without the
    // entry rather than not at all.
    Ref<LuaTable> nativeInterface;
    try {
        nativeInterface = luaG->Get<Any>("NativeInterface").TryGet<Ref<LuaTable>>().value_or(nullptr);
    } catch (const std::exception& error) {
        ZLogger::Warning("NativeInterface cannot be read ({0})", error);
    }
    if (!nativeInterface)
        return;
    // The table may guard its fields as the globals are guarded.
    Any handler;
    try {
        handler = nativeInterface->Get<Any>("HandleNativeCall");
    } catch (const std::exception& error) {
        ZLogger::Warning("NativeInterface.HandleNativeCall cannot be read ({0})", error);
    }
    _luaFunc = handler.TryGet<TextHandler>().value_or(nullptr);
    if (!_luaFunc && !handler.IsNone())
        ZLogger::Warning("NativeInterface.HandleNativeCall is not a function ({0})", handler.TypeName());
}

void NativeProxy::HandleNativeCall(const std::string& jsonStr) {
    if (!_luaFunc)
        return ZLogger::Error("无法调用lua函数HandleNativeCall(==null) argv={0}", jsonStr);
    try {
        _luaFunc(jsonStr);
    } catch (const std::exception& error) {
        ZLogger::Error("调用 HandleNativeCall 异常, jsonStr={0} ({1})", jsonStr, error.what());
    }
}

void NativeProxy::NCallCheckUpdateDownload(const std::string& state) {
    DevBaseConfig::SetIsDowningApk(state == "1");
}

void NativeProxy::NCallSetDownloadBBPkgState(const std::string& json) {
    if (!setPackageDownloadInfo)
        return ZLogger::Warning("NCallSetDownloadBBPkgState has no package downloader to tell ({0})", json);
    setPackageDownloadInfo(json);
}

} // namespace Vesk
