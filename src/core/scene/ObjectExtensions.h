#pragma once

#include "platform/object/Any.h"
#include "platform/scene/EngineObject.h"

namespace Vesk {

/// For scripts: whether a value is nil. A destroyed object is not.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") SystemObjectExtention {
public:
    static bool IsNull(const Any& o) { return o.IsNone(); }
};

/// For scripts: whether a scene object, component or asset is nil or has been destroyed.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") EngineObjectExtention {
public:
    static bool IsNull(const Ref<EngineObject>& o) { return !o; }
};

} // namespace Vesk
