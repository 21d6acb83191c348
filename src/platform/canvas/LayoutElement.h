#pragma once

#include "platform/canvas/CanvasElement.h"

namespace Vesk {

/// The sizes that an element asks of the layout that holds it; -1 asks nothing.
class SCRIPT_CLASS("Stage.UI") LayoutElement final : public CanvasElement {
public:
    STORED float minWidth = -1;
    STORED float minHeight = -1;
    STORED float preferredWidth = -1;
    STORED float preferredHeight = -1;
    STORED float flexibleWidth = -1;
    STORED float flexibleHeight = -1;
};

} // namespace Vesk
