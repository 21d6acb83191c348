#pragma once

#include "platform/canvas/HorizontalOrVerticalLayoutGroup.h"

namespace Vesk {

/// Lines the children up from left to right.
class SCRIPT_CLASS("Stage.UI") HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

} // namespace Vesk
