#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// The switch that a game's secondary motion, such as swinging hair and cloth, reads.
class SCRIPT_CLASS("Stage") SpringBones {
public:
    static inline bool isEnabled = true;
};

} // namespace Vesk
