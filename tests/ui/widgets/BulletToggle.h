#pragma once

#include "platform/scene/Component.h"

namespace Vesk::Testing {

/// Stands in for a bullet's toggle, which the pager knows only by its class name and its `isOn`.
class SCRIPT_CLASS("Samples") Toggle final : public Component {
public:
    bool isOn = false;
};

} // namespace Vesk::Testing
