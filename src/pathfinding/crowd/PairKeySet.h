#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vesk {

/// A set of 32-bit keys that is refilled every tick, and keeps its memory.
class PairKeySet {
public:
    void Clear() {
        std::ranges::fill(_slots, Empty);
        _count = 0;
    }

    /// False when the key was there already.
    bool Insert(uint32_t key) {
        if (_count * 2 >= _slots.size())
            Grow();
        for (size_t i = key * uint64_t{0x9E3779B97F4A7C15} >> 32;; ++i) {
            int64_t& slot = _slots[i & (_slots.size() - 1)];
            if (slot == key)
                return false;
            if (slot == Empty) {
                slot = key;
                ++_count;
                return true;
            }
        }
    }

private:
    static constexpr int64_t Empty = -1;

    void Grow() {
        _count = 0;
        for (const int64_t key : std::exchange(_slots, std::vector(std::max<size_t>(_slots.size() * 2, 64), Empty)))
            if (key != Empty)
                Insert(static_cast<uint32_t>(key));
    }

    std::vector<int64_t> _slots;
    size_t _count = 0;
};

} // namespace Vesk
