#include "pathfinding/search/OpenList.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace Vesk {
namespace {

/// Takes the first of `size` entries and leaves the others in heap order in the first `size - 1`, for entries of
/// either width. `Order` says how two entries' keys compare.
/// Puts the entries from `sifted` on in heap order, for entries of either width.
template <class Order, class Entry>
[[gnu::always_inline]] inline void SiftUpsFrom(Entry* const heap, const size_t size, size_t& sifted) {
    // One sift-up touches no entry after its own, so running them late and in order builds the same heap.
    for (size_t added = sifted; added < size; ++added) {
        const Entry entry = heap[added];
        size_t hole = added;
        for (size_t parent; hole > 0 && Order::IsBelow(entry, heap[parent = (hole - 1) / 2]); hole = parent)
            heap[hole] = heap[parent];
        heap[hole] = entry;
    }
}

template <class Order, class Entry>
[[gnu::always_inline]] inline int PopFrom(Entry* const heap, const size_t size, size_t& sifted) {
    SiftUpsFrom<Order>(heap, size, sifted);

    const size_t count = size - 1;
    const int first = Order::NodeOf(heap[0]);
    const Entry last = heap[count];
    const auto lastKey = Order::KeyOf(last);
    // While a hole has both children (its left child is before `lastLeft`), the smaller one rises into it, the right
    // one on equal keys, until neither is below the last entry's key. Only the last hole may have a left child alone.
    const size_t lastLeft = count > 0 ? count - 1 : 0;
    size_t hole = 0, child = 1;
    for (; child < lastLeft; hole = child, child = 2 * child + 1) {
        // Which child wins is hard to foretell, so it is added rather than branched on.
        child += !Order::IsBelow(heap[child], heap[child + 1]);
        if (!Order::IsBelowKey(heap[child], lastKey))
            break;
        heap[hole] = heap[child];
    }
    if (child == lastLeft && Order::IsBelowKey(heap[child], lastKey)) {
        heap[hole] = heap[child];
        hole = child;
    }
    heap[hole] = last;
    sifted = count;
    return first;
}

} // namespace

// A word holds the key above the node, so for words a and b with keys ka and kb, ka < kb exactly when a with every
// node bit set is below b: equal keys leave a's word at or above b's whatever the nodes.
struct OpenList::NarrowOrder {
    static bool IsBelow(uint64_t a, uint64_t b) { return (a | NodeMask) < b; }
    /// The least word with an entry's key, below which lie exactly the words of less keys.
    static uint64_t KeyOf(uint64_t entry) { return entry & ~NodeMask; }
    static bool IsBelowKey(uint64_t entry, uint64_t key) { return entry < key; }
    static int NodeOf(uint64_t entry) { return static_cast<int>(entry & NodeMask); }
};

struct OpenList::WideOrder {
    static bool IsBelow(const WideEntry& a, const WideEntry& b) { return a.key < b.key; }
    static int64_t KeyOf(const WideEntry& entry) { return entry.key; }
    static bool IsBelowKey(const WideEntry& entry, int64_t key) { return entry.key < key; }
    static int NodeOf(const WideEntry& entry) { return entry.node; }
};

int OpenList::Pop() {
    if (_isWide) [[unlikely]]
        return PopWide();
    return PopNarrow(_narrow.data(), _narrowCount--);
}

// `PopFrom` for narrow entries, with a sift-down whose levels the heap's size alone decides. The plain sift-down
// leaves its loop at a depth that the keys decide, which the processor nearly always foretells wrongly; this one
// goes on to the bottom of the heap along the same path, and writes every place it passes: the entry that rises
// into it while the last entry still sinks, the last entry where it stops, and each place's own entry below that.
// Along the path the keys never fall, so once a child is not below the last entry, none further down is.
int OpenList::PopNarrow(uint64_t* const heap, const size_t size) {
    SiftUpsFrom<NarrowOrder>(heap, size, _sifted);
    const size_t count = size - 1;
    const int first = NarrowOrder::NodeOf(heap[0]);
    const uint64_t last = heap[count];
    const uint64_t lastKey = NarrowOrder::KeyOf(last);
    // Every hole above this depth has both children; a hole at it has two, one or none.
    const int fullLevels = std::max(static_cast<int>(std::bit_width(count + 1)) - 2, 0);
    // What the hole gets if nothing rises into it.
    uint64_t holeEntry = last;
    size_t hole = 0;
    const auto descend = [&](uint64_t left, uint64_t right) {
        const bool takesRight = !NarrowOrder::IsBelow(left, right);
        const uint64_t child = takesRight ? right : left;
        const bool rises = NarrowOrder::IsBelowKey(child, lastKey);
        heap[hole] = rises ? child : holeEntry;
        holeEntry = rises ? last : child;
        return std::pair{2 * hole + 1 + takesRight, rises};
    };
    for (int level = 0; level < fullLevels; ++level)
        hole = descend(heap[2 * hole + 1], heap[2 * hole + 2]).first;
    // A child past the end is read from a place that holds an entry, and all its bits are set, so that nothing is
    // below it. Both by arithmetic, as whether the path ends on a full level is as hard to foretell as the keys.
    const size_t left = 2 * hole + 1;
    const auto beyond = [count](size_t place) { return uint64_t{0} - (place >= count); };
    const uint64_t leftEntry = heap[std::min(left, count)] | beyond(left);
    const uint64_t rightEntry = heap[std::min(left + 1, count)] | beyond(left + 1);
    const uint64_t holeFinal = holeEntry;
    const auto [child, rises] = descend(leftEntry, rightEntry);
    // A child that rose leaves its place to the last entry; otherwise the hole's own is written again.
    heap[rises ? child : hole] = rises ? last : holeFinal;
    _sifted = count;
    return first;
}

int OpenList::PopWide() {
    const int first = PopFrom<WideOrder>(_wide.data(), _wide.size(), _sifted);
    _wide.pop_back();
    return first;
}

void OpenList::GrowNarrow() {
    _narrow.resize(std::max<size_t>(FirstCapacity, 2 * _narrow.size()));
}

void OpenList::PushWide(DetNumber key, int node) {
    if (!_isWide) {
        // In the same places, and with the same count of entries in heap order.
        _wide.reserve(_narrow.size());
        for (size_t i = 0; i < _narrowCount; ++i)
            _wide.push_back({static_cast<int64_t>(_narrow[i] >> NodeBits), static_cast<int>(_narrow[i] & NodeMask)});
        _narrowCount = 0;
        _isWide = true;
    }
    _wide.push_back({key.numer(), node});
}

} // namespace Vesk
