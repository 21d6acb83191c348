#pragma once

#include "platform/object/Object.h"

#include <deque>
#include <unordered_set>

namespace Vesk {

/// Spare objects waiting to be handed out again, oldest first. Each is queued once however often it is given back,
/// and both ends cost the same whatever the number waiting: a battle's end gives back thousands at once.
template <class T>
class FreeList {
public:
    /// The spare that waited longest, or none.
    Ref<T> Take() {
        if (_queue.empty())
            return nullptr;
        Ref<T> spare = std::move(_queue.front());
        _queue.pop_front();
        _queued.erase(spare.identity());
        return spare;
    }
    /// The spare that waited longest of those that nobody else holds, looking at no more than `most` of them; or none.
    /// A spare still held, as by a script that kept a handle past giving it back, goes to the end: handed out again,
    /// it would let that holder drive the next one's requests.
    Ref<T> TakeUnheld(size_t most) {
        for (size_t looked = 0; looked < most && !_queue.empty(); ++looked) {
            Ref<T> spare = std::move(_queue.front());
            _queue.pop_front();
            if (spare.identity()->HolderCount() == 1) {
                _queued.erase(spare.identity());
                return spare;
            }
            _queue.push_back(std::move(spare));
        }
        return nullptr;
    }
    /// Queues a spare at the end, unless it is none or queued already.
    void Give(const Ref<T>& spare) {
        if (spare.identity() && _queued.insert(spare.identity()).second)
            _queue.push_back(spare);
    }
    bool Contains(const Ref<T>& spare) const { return _queued.contains(spare.identity()); }

    size_t size() const { return _queue.size(); }
    bool empty() const { return _queue.empty(); }
    void clear() {
        _queue.clear();
        _queued.clear();
    }

private:
    std::deque<Ref<T>> _queue;
    std::unordered_set<const Object*> _queued;
};

} // namespace Vesk
