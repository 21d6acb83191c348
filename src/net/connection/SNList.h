#pragma once

#include "platform/object/Error.h"

#include <algorithm>
#include <any>
#include <memory>
#include <span>
#include <vector>

namespace Vesk {

/// The untyped face of the socket layer's lists.
class SNTList {
public:
    virtual ~SNTList() = default;
    virtual int Count() const = 0;
    virtual std::any Get(int index) const = 0;
    /// Throws std::bad_any_cast for an item of another type.
    virtual void Add(const std::any& item) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual void Clear() = 0;
};

/// A growable list that keeps its storage when cleared, so that a warm list allocates nothing. Storage grows to 32
/// items, then doubles. The indexer is bounded by the storage, not by `size`.
template <class T>
class SNList : public SNTList {
public:
    T& operator[](int index) { return At(buffer, index); }
    const T& operator[](int index) const { return At(buffer, index); }

    int Count() const override { return size; }
    std::any Get(int index) const override { return At(buffer, index); }
    void Add(const std::any& item) override { Add(std::any_cast<const T&>(item)); }
    void Add(const std::any& item, bool unique) { Add(std::any_cast<const T&>(item), unique); }

    void AllocateMore() {
        std::vector<T> storage(std::max<size_t>(32, buffer.size() * 2));
        std::move(buffer.begin(), buffer.begin() + size, storage.begin());
        buffer = std::move(storage);
    }
    /// Shrinks the storage to the items.
    void Trim() {
        if (size == 0)
            buffer = {};
        else if (size < std::ssize(buffer))
            buffer.resize(static_cast<size_t>(size));
    }
    /// Keeps the storage, and the items in it.
    void Clear() override { size = 0; }
    /// Drops the storage.
    void Release() {
        size = 0;
        buffer = {};
    }

    void Add(T item) {
        if (size == std::ssize(buffer))
            AllocateMore();
        buffer[static_cast<size_t>(size++)] = std::move(item);
    }
    void Add(T item, bool unique) {
        if (!unique || !Contains(item))
            Add(std::move(item));
    }
    /// At or past the end it appends.
    void Insert(int index, T item) {
        if (size == std::ssize(buffer))
            AllocateMore();
        if (index < 0 || index >= size)
            return Add(std::move(item));
        std::move_backward(buffer.begin() + index, buffer.begin() + size, buffer.begin() + size + 1);
        buffer[static_cast<size_t>(index)] = std::move(item);
        ++size;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        const auto items = std::span(buffer).first(static_cast<size_t>(size));
        const auto found = std::ranges::find(items, item);
        return found == items.end() ? -1 : static_cast<int>(found - items.begin());
    }
    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    /// Outside the items it does nothing.
    void RemoveAt(int index) override {
        if (index < 0 || index >= size)
            return;
        std::move(buffer.begin() + index + 1, buffer.begin() + size, buffer.begin() + index);
        buffer[static_cast<size_t>(--size)] = T{};
    }
    /// The last item, or the default value of an empty list.
    T Pop() {
        if (size == 0)
            return T{};
        return std::exchange(buffer[static_cast<size_t>(--size)], T{});
    }
    /// Trims, and gives the storage itself.
    std::vector<T>& ToArray() {
        Trim();
        return buffer;
    }

    /// A bubble sort that starts each pass near the first disorder; `compare(a, b) > 0` puts a after b.
    template <class Compare>
    void Sort(Compare compare) {
        int start = 0;
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = start; i < size - 1; ++i) {
                if (compare(buffer[static_cast<size_t>(i)], buffer[static_cast<size_t>(i + 1)]) > 0) {
                    std::swap(buffer[static_cast<size_t>(i)], buffer[static_cast<size_t>(i + 1)]);
                    changed = true;
                } else if (!changed) {
                    start = std::max(i - 1, 0);
                }
            }
        }
    }

    auto begin() const { return buffer.begin(); }
    auto end() const { return buffer.begin() + size; }

    std::vector<T> buffer;
    int size = 0;
};

} // namespace Vesk
