#pragma once

#include "platform/scene/EngineObject.h"

namespace Vesk {

/// Data that many objects share: a texture, a mesh, a configuration. Content makes one from an ".asset" file, or
/// through an AssetFormat. One that is merely dropped gets no `OnDestroy`, so what it owns is freed by its destructor
/// too.
class SCRIPT_CLASS("Stage") Asset : public EngineObject {
protected:
    Asset() = default;

    /// Frees what is heavy, since the object itself stays for as long as it is held.
    virtual void OnDestroy() {}

private:
    void DestroyNow() final;

    bool _isDestroying = false;
};

} // namespace Vesk
