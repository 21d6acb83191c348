#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// How the pool tells a requester about its slot.
class SCRIPT_INTERFACE("Brenn.BrennEngine.Game") ILoad {
public:
    virtual ~ILoad() = default;

    /// The requested content is ready, also when there was nothing to load. Call `DuckResult::Combine` here.
    virtual void OK() = 0;
    /// The load failed. `OK` follows.
    virtual void Crash(const std::string& log = "") = 0;
};

} // namespace Vesk
