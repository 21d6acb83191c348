#pragma once

#include "platform/scene/SceneObject.h"
#include "platform/script/LuaValue.h"

namespace Vesk {

/// The objects and components that a template names for its view script, so that the script need not search for them.
class SCRIPT_CLASS("Brenn.Plugins.UI") UILuaOutlet final : public Component {
public:
    class SCRIPT_CLASS() OutLetInfo final : public Record {
    public:
        /// The key in the script's table.
        std::string Name;
        /// The full name of the class that is wanted from `obj`, if that is a scene object.
        std::string ComponentType;
        Ref<EngineObject> obj;
    };

    UILuaOutlet() { SkipFrameCalls(); }

    /// Only scripts read this.
    bool FillByObjectName = false;
    std::vector<Ref<OutLetInfo>> outletInfoList;
};

/// For a template whose outlets are spread over several components.
class SCRIPT_CLASS("Brenn.Plugins.UI") UILuaOutletCollection final : public Component {
public:
    UILuaOutletCollection() { SkipFrameCalls(); }

    std::vector<Ref<UILuaOutlet>> UILuaOutlets;
};

class SCRIPT_CLASS("Brenn.Plugins.UI") UILuaOutletController {
public:
    /// Copies the outlets of the object's collection, or else its own outlet, into the table. A missing component is
    /// logged, and leaves its field as it was.
    static void SetOutlet(const Ref<LuaTable>& luaTable, const Ref<SceneObject>& object);
};

} // namespace Vesk
