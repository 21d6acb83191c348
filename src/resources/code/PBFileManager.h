/*
 * Gives scripts one shared ModuleBundle for their schemas, separate from that of the code, and
 * forwards each call to it. Nothing can be read until the bundle has opened.
 */
#pragma once

#include "core/files/GameCommPaths.h"
#include "resources/code/ModuleBundle.h"

namespace Vesk {

/// The ModuleBundle of the Protocol Buffers schemas, which scripts read.
class SCRIPT_CLASS("Vesk") PBFileManager final : public Object {
public:
    PROPERTY static Ref<PBFileManager> Instance() { return SharedInstance<PBFileManager>(); }

    void Init(Action onLoaded) { _bundle->Open(GameCommPaths::PBListFileResPath, std::move(onLoaded)); }
    std::optional<Bytes> GetPBBytes(const std::string& pbModule) { return _bundle->GetBytes(pbModule); }
    // Takes the name that GetPBBytes was given; a name that is not among the assets handed out is
    // ignored.
    void RemovePBBytes(const std::string& pbModule) { _bundle->Release(pbModule); }
    void RemoveUsedPBBytes() { _bundle->ReleaseUsed(); }
    void RemoveAllPBBytes() { _bundle->ReleaseAll(); }

private:
    const Ref<ModuleBundle> _bundle = New<ModuleBundle>();
};

} // namespace Vesk
