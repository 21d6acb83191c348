#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// What a phone does that a desktop does not.
class SCRIPT_CLASS("Stage") Handheld {
public:
    /// A short buzz. A desktop only counts them.
    static void Vibrate() { ++_vibrations; }
    NO_SCRIPT static int vibrations() { return _vibrations; }

private:
    static inline int _vibrations = 0;
};

} // namespace Vesk
