#pragma once

#include "platform/object/Error.h"

#include <algorithm>
#include <vector>

namespace Vesk {

/// Binary min-heaps of items that are compared as `a->CompareTo(*b)`. Ties decide which of two equally short paths a
/// board gives, so the standard heap will not do. Scripts get the heap back as a further result.
template <class T>
struct HeapUtility {
    static constexpr int ParentID(int childID) { return (childID - 1) / 2; }
    static constexpr int LeftChildID(int parentID) { return 2 * parentID + 1; }

    static void BubbleUp(std::vector<T>& heap, int childID) {
        for (; childID > 0 && heap[ParentID(childID)]->CompareTo(*heap[childID]) > 0; childID = ParentID(childID))
            std::swap(heap[ParentID(childID)], heap[childID]);
    }

    /// Within the first `capacity` items. A parent sinks below an equal child, and of two equal children the left
    /// rises.
    static void BubbleDown(std::vector<T>& heap, int parentID, int capacity) {
        for (int child = LeftChildID(parentID); child < capacity; parentID = child, child = LeftChildID(child)) {
            if (child + 1 < capacity && heap[child]->CompareTo(*heap[child + 1]) > 0)
                ++child;
            if (heap[parentID]->CompareTo(*heap[child]) < 0)
                return;
            std::swap(heap[parentID], heap[child]);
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
};

} // namespace Vesk
