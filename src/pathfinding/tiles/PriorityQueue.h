#pragma once

#include "pathfinding/tiles/GraphNode.h"
#include "pathfinding/tiles/HeapUtility.h"

#include <vector>

namespace Vesk {

/// Gives its items least first, in the order of HeapUtility. `Top` and `Pop` throw when it is empty.
template <class T>
class PriorityQueue {
public:
    static constexpr int defaultCapacity = 16;

    PriorityQueue() { _buffer.reserve(defaultCapacity); }

    int Capacity() const { return static_cast<int>(_buffer.capacity()); }
    int CurHeapSize() const { return static_cast<int>(_buffer.size()); }
    bool Empty() const { return _buffer.empty(); }
    void Clear() { _buffer.clear(); }

    T Top() const {
        if (Empty())
            throw Error("当前优先队列为空!!!");
        return _buffer.front();
    }

    /// Refuses none, which cannot be ordered: taken in, it would stay behind when the comparison failed.
    void Push(T item) {
        if (!item)
            throw ArgumentError("A queue item is none");
        _buffer.push_back(std::move(item));
        HeapUtility<T>::BubbleUp(_buffer, CurHeapSize() - 1);
    }

    T Pop() {
        T first = Top();
        std::swap(_buffer.front(), _buffer.back());
        _buffer.pop_back();
        HeapUtility<T>::BubbleDown(_buffer, 0, CurHeapSize());
        return first;
    }

private:
    std::vector<T> _buffer;
};

/// The open list of the tile finders, and its heap functions, for scripts.
using GraphNodeQueue SCRIPT_CLASS("Brenn.BrennEngine.Base")
    SCRIPT_NAME("PriorityQueue") = PriorityQueue<Ref<GraphNode>>;
using GraphNodeHeap SCRIPT_CLASS("Brenn.BrennEngine.Base") SCRIPT_NAME("HeapUtility") = HeapUtility<Ref<GraphNode>>;

} // namespace Vesk
