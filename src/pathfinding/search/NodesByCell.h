#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

namespace Vesk {

/// The node that each cell has in one search, in a small table of open addressing. A search makes a few hundred nodes
/// on a map of any size, so this stays in the nearest cache, where a table with an entry for every cell would cost a
/// miss for nearly every node.
class NodesByCell {
public:
    static constexpr int NoNode = -1;

    /// Forgets every entry, at the cost of those that were made.
    void Reset() {
        if (!_slots) [[unlikely]]
            Resize(FirstCapacity);
        // By local pointers, which the stores of slots cannot change as far as the compiler knows.
        Slot* const slots = _slots.get();
        uint32_t* const used = _used.get();
        for (const uint32_t *slot = used, *const end = _usedEnd; slot != end; ++slot)
            slots[*slot] = {};
        _usedEnd = used;
    }

    /// The node of a cell index, or NoNode.
    int Find(uint32_t cell) const {
        for (uint32_t slot = Home(cell);; slot = (slot + 1) & _mask)
            if (_slots[slot].key == Key(cell))
                return _slots[slot].node;
            else if (_slots[slot].key == 0)
                return NoNode;
    }

    /// Where a probe for a cell index ended: at its entry, whose node it gives, or at the free slot for it, with
    /// NoNode.
    struct Probe {
        uint32_t slot;
        int node;
    };
    Probe Look(uint32_t cell) const {
        uint32_t slot = Home(cell);
        for (; _slots[slot].key != 0; slot = (slot + 1) & _mask)
            if (_slots[slot].key == Key(cell))
                return {slot, _slots[slot].node};
        return {slot, NoNode};
    }
    /// How many new entries can be made without growing the table.
    uint32_t room() const { return static_cast<uint32_t>(_usedLast - _usedEnd); }
    /// Makes the entry of a cell index at the free slot that `Look` found for it, given `room`.
    void EnterAt(uint32_t slot, uint32_t cell, int node) {
        *_usedEnd++ = slot;
        _slots[slot] = {Key(cell), node};
    }

    /// The entry of a cell index, which holds NoNode when it is new. It is valid until the next new entry.
    int& Entry(uint32_t cell) {
        uint32_t slot = Home(cell);
        for (; _slots[slot].key != 0; slot = (slot + 1) & _mask)
            if (_slots[slot].key == Key(cell))
                return _slots[slot].node;
        if (_usedEnd == _usedLast) [[unlikely]]
            return GrowAndEnter(cell);
        *_usedEnd++ = slot;
        _slots[slot] = {Key(cell), NoNode};
        return _slots[slot].node;
    }

private:
    static constexpr uint32_t FirstCapacity = 1024;

    /// Keys are cell indexes plus one, so that zero marks a free slot.
    struct Slot {
        uint32_t key = 0;
        int node = NoNode;
    };

    static uint32_t Key(uint32_t cell) { return cell + 1; }
    uint32_t Home(uint32_t cell) const { return (Key(cell) * uint32_t{0x9E3779B1}) >> _shift; }

    /// Out of line, so that the probe saves no registers for a call it seldom makes.
    [[gnu::noinline]] int& GrowAndEnter(uint32_t cell) {
        Resize(2 * (_mask + 1));
        return Entry(cell);
    }

    /// At most half the slots are used, so that a probe ends soon.
    void Resize(uint32_t capacity) {
        const std::unique_ptr<Slot[]> old = std::exchange(_slots, std::make_unique<Slot[]>(capacity));
        const std::unique_ptr<uint32_t[]> used = std::exchange(_used, std::make_unique<uint32_t[]>(capacity / 2));
        const uint32_t* const usedEnd = std::exchange(_usedEnd, _used.get());
        _usedLast = _used.get() + capacity / 2;
        _mask = capacity - 1;
        _shift = 32 - std::countr_zero(capacity);
        for (const uint32_t* slot = used.get(); slot != usedEnd; ++slot)
            Entry(old[*slot].key - 1) = old[*slot].node;
    }

    std::unique_ptr<Slot[]> _slots;
    /// The slots in use, to be cleared.
    std::unique_ptr<uint32_t[]> _used;
    uint32_t* _usedEnd = nullptr;
    uint32_t* _usedLast = nullptr;
    uint32_t _mask = 0;
    int _shift = 32;
};

} // namespace Vesk
