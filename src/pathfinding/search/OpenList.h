#pragma once

#include "pathfinding/fixed/DetNumber.h"

#include <cstdint>
#include <vector>

namespace Vesk {

/// The open list of a search: a binary heap of node numbers, the least key first. A new entry rises above its parent
/// only on a strictly smaller key, and a sinking entry gives way to the right child on equal keys, so equal keys come
/// out in the heap's own order, the same on every peer.
///
/// An entry is kept in one word, its key above its node, while both fit: comparing such words then compares the keys
/// alone, and an entry moves in one load and one store. The first entry that does not fit turns the list into one of
/// wider entries in the same places, so the heap goes on exactly as it would have.
class OpenList {
public:
    void Clear() {
        _narrowCount = 0;
        _wide.clear();
        _isWide = false;
        _sifted = 0;
    }

    bool empty() const { return size() == 0; }
    size_t size() const { return _isWide ? _wide.size() : _narrowCount; }

    /// Appends an entry. It is put in its place before the next `Pop`, since most entries of a search are never taken.
    [[gnu::always_inline]] void Push(DetNumber key, int node) {
        const auto raw = static_cast<uint64_t>(key.numer());
        if ((raw >> KeyBits | static_cast<uint32_t>(node) >> NodeBits | _isWide) != 0) [[unlikely]]
            return PushWide(key, node);
        if (_narrowCount == _narrow.size()) [[unlikely]]
            GrowNarrow();
        _narrow[_narrowCount++] = raw << NodeBits | static_cast<uint32_t>(node);
    }

    /// How many more entries `PushNarrow` can take, given keys that fit (`FitsNarrow`): 0 for a list of wide
    /// entries.
    size_t narrowRoom() const { return _isWide ? 0 : _narrow.size() - _narrowCount; }
    /// The node numbers that a narrow entry can hold are those below this.
    static constexpr int NarrowNodes = 1 << 24;
    /// Whether a key fits a narrow entry.
    static bool FitsNarrow(DetNumber key) { return static_cast<uint64_t>(key.numer()) >> KeyBits == 0; }
    /// `Push`, for a node below `NarrowNodes` with a key that fits, while there is room.
    void PushNarrow(DetNumber key, int node) {
        _narrow[_narrowCount++] = static_cast<uint64_t>(key.numer()) << NodeBits | static_cast<uint32_t>(node);
    }

    /// Takes out the entry with the least key and gives its node. The list must not be empty.
    int Pop();

private:
    static constexpr int NodeBits = 24;
    static constexpr int KeyBits = 64 - NodeBits;
    static constexpr uint64_t NodeMask = (uint64_t{1} << NodeBits) - 1;
    static constexpr size_t FirstCapacity = 256;

    struct WideEntry {
        int64_t key;
        int node;
    };

    /// How the keys of two entries compare: `IsBelow` gives whether the first key is less.
    struct NarrowOrder;
    struct WideOrder;

    [[gnu::noinline]] void PushWide(DetNumber key, int node);
    [[gnu::noinline]] void GrowNarrow();
    int PopNarrow(uint64_t* heap, size_t size);
    int PopWide();

    /// All of it is room, of which the first `_narrowCount` words are entries, so that an entry is appended without
    /// the vector's own test and the call behind it.
    std::vector<uint64_t> _narrow;
    size_t _narrowCount = 0;
    std::vector<WideEntry> _wide;
    bool _isWide = false;
    /// The entries before this one are in heap order.
    size_t _sifted = 0;
};

} // namespace Vesk
