#pragma once

#include "pathfinding/fixed/DetVector3.h"

#include <cstdint>

// Built with the standard library alone, like the replay that prints it.

namespace Vesk::Testing {

/// 64-bit FNV-1a, a word at a time: a digest of what a deterministic run went through, which a test compares with the
/// figure that every earlier build gave.
struct StateHash {
    void Add(int64_t word) { value = (value ^ static_cast<uint64_t>(word)) * 0x100000001B3; }
    void Add(DetVector3 vector) {
        for (const DetNumber component : {vector.x, vector.y, vector.z})
            Add(component.numer());
    }

    uint64_t value = 0xCBF29CE484222325;
};

} // namespace Vesk::Testing
