#pragma once

#include "platform/script/LuaVm.h"

namespace Vesk {

/// Finds the tables of a VM that keep growing. A table stays under suspicion while it never shrinks between checks.
class LuaLeakCheck {
public:
    /// Collects the garbage and notes the size of every table that can be reached.
    explicit LuaLeakCheck(LuaVm& vm);

    /// Compares the VM with the last look at it, and gives the number of tables that have only ever grown.
    int Check(LuaVm& vm);

    /// A line for each such table with the shortest way to it, of which at most `maxLevel` steps are shown.
    std::string Report(LuaVm& vm, int maxLevel) const;

    std::string ToString() const;

private:
    struct Sizes {
        size_t first, last;
    };

    int CountGrown() const;

    std::unordered_map<const void*, Sizes> _tables;
    /// The tables of the last look, held weakly: an address alone may since belong to a table made anew.
    Ref<LuaTable> _known;
    int _kilobytes = 0;
};

} // namespace Vesk
