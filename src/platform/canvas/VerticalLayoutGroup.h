#pragma once

#include "platform/canvas/HorizontalOrVerticalLayoutGroup.h"

namespace Vesk {

/// Stacks the children from the top down.
class SCRIPT_CLASS("Stage.UI") VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

} // namespace Vesk
