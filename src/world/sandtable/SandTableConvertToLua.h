#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/object/Any.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// Writes values of the sand-table scene as Lua data, with three decimals.
class SCRIPT_CLASS("Vesk.Game.Escape") SandTableConvertToLua final : public Component {
public:
    SandTableConvertToLua() { SkipFrameCalls(); }

    /// A table constructor of the values. One of another kind than these, a float or a string is given as its text.
    static std::string GetLuaContent(const std::vector<Any>& values);

    static std::string GetLuaVector2(Vector2 v);
    static std::string GetLuaVector3(Vector3 v);
    static std::string GetLuaVector4(Vector4 v);
    static std::string GetLuaQuaternion(Quaternion q) { return GetLuaVector4({q.x, q.y, q.z, q.w}); }
    static std::string GetLuaColor(Color c);
};

} // namespace Vesk
