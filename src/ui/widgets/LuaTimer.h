#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

/// Destroys its object once `timer` seconds of game time have passed; at once for a delay that is no number.
class SCRIPT_CLASS("Brenn.Plugins.UI") LuaTimer final : public Component {
public:
    float timer = 0;

    NO_SCRIPT void Update() override;
};

} // namespace Vesk
