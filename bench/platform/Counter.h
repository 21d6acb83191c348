/*
 * A minimal script-visible object that keeps a running total, which Add returns after adding.
 */
#pragma once

#include "platform/object/Object.h"

namespace Vesk {

class SCRIPT_CLASS("Bench") Counter : public Object {
public:
    int Add(int amount) { return total += amount; }

    int total = 0;
};

} // namespace Vesk
