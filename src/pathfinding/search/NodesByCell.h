#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace Vesk {

/// The node that each cell has in one search, in a small table of open addressing. A search makes a few hundred nodes
/// on a map of any size, so this stays in the nearest cache, where a table with an entry for every cell would cost a
/// miss for nearly every node.
///
/// While a grid's cell indexes and a search's node numbers fit in 32 bits together, a slot is one word that holds both,
/// so that a line of the cache holds sixteen slots and a search touches half the lines it would with wider slots. The
/// first node that does not fit turns the table into one of wide slots, which it fills in the same places, since both
/// widths probe alike; the next search starts narrow again.
class NodesByCell {
public:
    static constexpr int NoNode = -1;

    /// Forgets every entry, at the cost of those that were made, and lays out the slots for a grid of `cells` cells.
    void Reset(size_t cells) {
        if (!_narrow) [[unlikely]]
            Allocate(FirstCapacity);
        if (_isWide) {
            for (const uint32_t* used = _used.get(); used != _usedEnd; ++used)
                _wide[*used] = {};
        } else {
            for (const uint32_t* used = _used.get(); used != _usedEnd; ++used)
                _narrow[*used] = Free;
        }
        _usedEnd = _used.get();
        const int cellBits = std::max(cells > 1 ? static_cast<int>(std::bit_width(cells - 1)) : 0, 1);
        _nodeBits = std::max(32 - cellBits, 0);
        _isWide = _nodeBits < LeastNodeBits;
        // One below the count of node numbers, so that no entry's word is all ones, which marks a free slot.
        _nodeLimit = _isWide ? 0 : (uint32_t{1} << _nodeBits) - 1;
        Allocate(_mask + 1);
    }

    /// The node of a cell index, or NoNode.
    int Find(uint32_t cell) const {
        if (_isWide) [[unlikely]]
            return FindWide(cell);
        return LookNarrow(cell).node;
    }

    /// Where a probe for a cell index ended: at its entry, whose node it gives, or at the free slot for it, with
    /// NoNode.
    struct Probe {
        uint32_t slot;
        int node;
    };
    /// The probe of a narrow table. A wide one's narrow slots are all free, so there it finds nothing, and it takes
    /// no nodes.
    Probe Look(uint32_t cell) const { return LookNarrow(cell); }
    /// How many new entries a narrow table can take without growing, and the nodes that they can be for: those below
    /// `narrowNodes`, of which a wide table takes none.
    uint32_t room() const { return static_cast<uint32_t>(_usedLast - _usedEnd); }
    uint32_t narrowNodes() const { return _nodeLimit; }
    /// Makes the entry of a cell index at the free slot that `Look` found for it, given `room` and a node below
    /// `narrowNodes`.
    void EnterAt(uint32_t slot, uint32_t cell, int node) {
        *_usedEnd++ = slot;
        _narrow[slot] = cell << _nodeBits | static_cast<uint32_t>(node);
    }

    /// The node of a cell index, or NoNode once an entry for `node` has been made there, with whatever room or width
    /// that takes.
    int FindOrEnter(uint32_t cell, int node) {
        if (!_isWide) {
            const Probe probe = LookNarrow(cell);
            if (probe.node != NoNode)
                return probe.node;
            if (static_cast<uint32_t>(node) < _nodeLimit) {
                if (_usedEnd == _usedLast) [[unlikely]]
                    return Grow(), FindOrEnter(cell, node);
                EnterAt(probe.slot, cell, node);
                return NoNode;
            }
            Widen();
        }
        const Probe probe = LookWide(cell);
        if (probe.node != NoNode)
            return probe.node;
        if (_usedEnd == _usedLast) [[unlikely]]
            return Grow(), FindOrEnter(cell, node);
        *_usedEnd++ = probe.slot;
        _wide[probe.slot] = {Key(cell), node};
        return NoNode;
    }

private:
    static constexpr uint32_t FirstCapacity = 1024;
    /// Below this, a grid has so many cells that the node numbers left would not last a search.
    static constexpr int LeastNodeBits = 8;
    static constexpr uint32_t Free = ~uint32_t{0};

    /// A wide slot's key is its cell index plus one, so that zero marks a free slot.
    struct WideSlot {
        uint32_t key = 0;
        int node = NoNode;
    };

    static uint32_t Key(uint32_t cell) { return cell + 1; }
    uint32_t Home(uint32_t cell) const { return (Key(cell) * uint32_t{0x9E3779B1}) >> _shift; }

    // A narrow slot holds the cell index above the node, so the slot is a cell's exactly when it lies less than
    // `_nodeLimit` above the cell's word with node 0, and its node is by how much. No slot in use is all ones.
    Probe LookNarrow(uint32_t cell) const {
        const uint32_t lowest = cell << _nodeBits;
        uint32_t slot = Home(cell);
        for (uint32_t word; (word = _narrow[slot]) != Free; slot = (slot + 1) & _mask)
            if (word - lowest < _nodeLimit)
                return {slot, static_cast<int>(word - lowest)};
        return {slot, NoNode};
    }

    Probe LookWide(uint32_t cell) const {
        uint32_t slot = Home(cell);
        for (; _wide[slot].key != 0; slot = (slot + 1) & _mask)
            if (_wide[slot].key == Key(cell))
                return {slot, _wide[slot].node};
        return {slot, NoNode};
    }

    [[gnu::noinline]] int FindWide(uint32_t cell) const { return LookWide(cell).node; }

    /// Makes sure the tables have `capacity` slots, all free where they are new: the narrow one always, so that `Look`
    /// may probe it whatever the width (a wide table's narrow slots are all free), and the wide one when it is in use.
    void Allocate(uint32_t capacity) {
        if (_narrowCapacity != capacity) {
            _narrow = std::make_unique_for_overwrite<uint32_t[]>(capacity);
            std::fill_n(_narrow.get(), capacity, Free);
            _narrowCapacity = capacity;
        }
        if (_isWide && _wideCapacity != capacity) {
            _wide = std::make_unique<WideSlot[]>(capacity);
            _wideCapacity = capacity;
        }
        if (_mask + 1 != capacity) {
            _used = std::make_unique<uint32_t[]>(capacity / 2);
            _usedEnd = _used.get();
            _usedLast = _used.get() + capacity / 2;
            _mask = capacity - 1;
            _shift = 32 - std::countr_zero(capacity);
        }
    }

    /// Moves every entry to a wide slot in the same place, which the wide probe finds as the narrow one did, as both
    /// start at the same home and pass the same slots in use.
    [[gnu::noinline]] void Widen() {
        _isWide = true;
        Allocate(_mask + 1);
        const uint32_t nodeMask = (uint32_t{1} << _nodeBits) - 1;
        for (const uint32_t* used = _used.get(); used != _usedEnd; ++used) {
            const uint32_t word = std::exchange(_narrow[*used], Free);
            _wide[*used] = {Key(word >> _nodeBits), static_cast<int>(word & nodeMask)};
        }
        _nodeLimit = 0;
    }

    /// Doubles the slots of the present width. At most half the slots are used, so that a probe ends soon.
    [[gnu::noinline]] void Grow() {
        const uint32_t capacity = 2 * (_mask + 1);
        const std::unique_ptr<uint32_t[]> used = std::exchange(_used, nullptr);
        const std::span<const uint32_t> slots(used.get(), _usedEnd);
        _mask = 0;
        if (_isWide) {
            const std::unique_ptr<WideSlot[]> old = std::exchange(_wide, nullptr);
            _wideCapacity = 0;
            Allocate(capacity);
            for (const uint32_t slot : slots)
                FindOrEnter(old[slot].key - 1, old[slot].node);
        } else {
            const std::unique_ptr<uint32_t[]> old = std::exchange(_narrow, nullptr);
            _narrowCapacity = 0;
            Allocate(capacity);
            const uint32_t nodeMask = (uint32_t{1} << _nodeBits) - 1;
            for (const uint32_t slot : slots)
                FindOrEnter(old[slot] >> _nodeBits, static_cast<int>(old[slot] & nodeMask));
        }
    }

    std::unique_ptr<uint32_t[]> _narrow;
    std::unique_ptr<WideSlot[]> _wide;
    uint32_t _narrowCapacity = 0;
    uint32_t _wideCapacity = 0;
    /// The slots in use, to be cleared.
    std::unique_ptr<uint32_t[]> _used;
    uint32_t* _usedEnd = nullptr;
    uint32_t* _usedLast = nullptr;
    uint32_t _mask = 0;
    int _shift = 32;
    /// How many of a narrow slot's bits hold its node.
    int _nodeBits = 0;
    /// A narrow slot takes only nodes below this; a wide table has 0.
    uint32_t _nodeLimit = 0;
    bool _isWide = false;
};

} // namespace Vesk
