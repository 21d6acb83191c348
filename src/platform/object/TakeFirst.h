#pragma once

#include <deque>

namespace Vesk {

/// Removes and gives the front of a queue that is not empty. A loop of these sees what its callbacks add and withdraw.
template <class T>
T TakeFirst(std::deque<T>& queue) {
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
}

} // namespace Vesk
