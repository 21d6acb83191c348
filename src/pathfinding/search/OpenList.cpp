#include "pathfinding/search/OpenList.h"

#include <algorithm>

namespace Vesk {
namespace {

/// Takes the first of `size` entries and leaves the others in heap order in the first `size - 1`, for entries of
/// either width. `Order` says how two entries' keys compare.
template <class Order, class Entry>
[[gnu::always_inline]] inline int PopFrom(Entry* const heap, const size_t size, size_t& sifted) {
    // One sift-up touches no entry after its own, so running them late and in order builds the same heap.
    for (size_t added = sifted; added < size; ++added) {
        const Entry entry = heap[added];
        size_t hole = added;
        for (size_t parent; hole > 0 && Order::IsBelow(entry, heap[parent = (hole - 1) / 2]); hole = parent)
            heap[hole] = heap[parent];
        heap[hole] = entry;
    }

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
    return PopFrom<NarrowOrder>(_narrow.data(), _narrowCount--, _sifted);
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
