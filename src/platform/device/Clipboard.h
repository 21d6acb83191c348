#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The text that the player copies and pastes: the desktop's while a window is open, and one of our own otherwise.
class SCRIPT_CLASS("Stage") Clipboard {
public:
    PROPERTY static std::string text();
    PROPERTY static void setText(std::string text);
};

} // namespace Vesk
