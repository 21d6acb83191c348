#pragma once

#include "platform/object/Object.h"

namespace Vesk {

/// A part of the game that the main component ticks and tears down.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") CAppModule : public Object {
public:
    virtual void Init() {}
    virtual void Destroy() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
};

} // namespace Vesk
