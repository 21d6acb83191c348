#pragma once

#include "platform/object/Error.h"

#include <algorithm>
#include <vector>

namespace Vesk {

/// Binary min-heaps of items that are compared as `a->CompareTo(*b)`. Ties decide which of two equally short paths a
/// board gives, so the standard heap will not do. Scripts get the heap back as a further result.
template <class T>
struct HeapUtility {
    // Scripts may ask for any id: those far out wrap, as every other overflow of this system does.
    static constexpr int ParentID(int childID) { return Wrap(static_cast<uint32_t>(childID) - 1u) / 2; }
    static constexpr int LeftChildID(int parentID) { return Wrap(static_cast<uint32_t>(parentID) * 2u + 1u); }

    /// Scripts pass the indices, so every read is checked: one past the heap throws rather than reads what lies there.
    static void BubbleUp(std::vector<T>& heap, int childID) {
        for (; childID > 0 && At(heap, ParentID(childID))->CompareTo(*At(heap, childID)) > 0;
             childID = ParentID(childID))
            std::swap(heap[ParentID(childID)], heap[childID]);
    }

    /// Within the first `capacity` items, which must all be there. A parent sinks below an equal child, and of two
    /// equal children the left rises.
    static void BubbleDown(std::vector<T>& heap, int parentID, int capacity) {
        for (int64_t parent = parentID, child = 2 * parent + 1; child < capacity;
             parent = child, child = 2 * child + 1) {
            if (child + 1 < capacity && At(heap, child)->CompareTo(*At(heap, child + 1)) > 0)
                ++child;
            if (At(heap, parent)->CompareTo(*At(heap, child)) < 0)
                return;
            std::swap(heap[parent], heap[child]);
        }
    }

    static void BuildMinHeap(std::vector<T>& heap) {
        const int count = static_cast<int>(heap.size());
        for (int parent = count / 2 - 1; parent >= 0; --parent)
            BubbleDown(heap, parent, count);
    }

    /// Into descending order.
    static void HeapSort(std::vector<T>& heap) {
        BuildMinHeap(heap);
        for (int last = static_cast<int>(heap.size()) - 1; last > 0; --last) {
            std::swap(heap[0], heap[last]);
            BubbleDown(heap, 0, last);
        }
    }

    /// Moves the first item to index `capacity` + 1, which must exist, and those up to there one place forward.
    static void RemoveFirst(std::vector<T>& heap, int capacity) {
        T& last = At(heap, int64_t{capacity} + 1);
        std::rotate(heap.data(), heap.data() + 1, &last + 1);
    }

private:
    static constexpr int Wrap(uint32_t bits) { return static_cast<int>(bits); }
};

} // namespace Vesk
