#pragma once

#include <mutex>
#include <optional>
#include <vector>

namespace Vesk {

/// A first-in-first-out queue on a ring that only grows, so that a steady stream allocates nothing. Its users take
/// `lock` around each operation that another thread may race.
template <class T>
class SNQueue {
public:
    int Count() const { return _count; }
    bool IsEmpty() const { return _count == 0; }

    void Enqueue(T item) {
        if (_count == std::ssize(_ring))
            Grow();
        _ring[(_head + _count++) % _ring.size()] = std::move(item);
    }
    std::optional<T> Dequeue() {
        if (_count == 0)
            return std::nullopt;
        T item = std::exchange(_ring[_head], T{});
        _head = (_head + 1) % _ring.size();
        --_count;
        return item;
    }
    T* Peek() { return _count == 0 ? nullptr : &_ring[_head]; }

    mutable std::mutex lock;

private:
    void Grow() {
        std::vector<T> ring(std::max<size_t>(16, _ring.size() * 2));
        for (int i = 0; i < _count; ++i)
            ring[static_cast<size_t>(i)] = std::move(_ring[(_head + static_cast<size_t>(i)) % _ring.size()]);
        _ring = std::move(ring);
        _head = 0;
    }

    std::vector<T> _ring;
    size_t _head = 0;
    int _count = 0;
};

} // namespace Vesk
