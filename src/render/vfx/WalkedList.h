#pragma once

#include "platform/object/ScopeExit.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Vesk {

/// A list of registered entries, in registration order, that its owner walks while entries come and go. An entry that
/// leaves leaves a hole that walks pass over, and the holes are closed up once no walk is running, so that taking
/// thousands away costs each the same, and a walk, even one inside another, visits every entry that is still there and
/// one added during it. The list does not own its entries.
template <class T>
class WalkedList {
public:
    std::size_t size() const { return _entries.size() - _holes; }

    void Add(T* entry) {
        _places[entry].push_back(_entries.size());
        _entries.push_back(entry);
    }

    /// Takes out the first occurrence, and says whether there was one.
    bool Remove(T* entry) {
        const auto found = _places.find(entry);
        if (found == _places.end())
            return false;
        std::vector<std::size_t>& places = found->second;
        _entries[places.front()] = nullptr;
        places.erase(places.begin());
        if (places.empty())
            _places.erase(found);
        ++_holes;
        if (_walks == 0 && _holes * 2 > _entries.size())
            Close();
        return true;
    }

    /// Calls `visit` with each entry in order, reading the count anew at each step. An error from `visit` ends the
    /// walk.
    template <class Visit>
    void Walk(Visit visit) {
        ++_walks;
        const ScopeExit done([this] {
            if (--_walks == 0 && _holes > 0)
                Close();
        });
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (T* entry = _entries[i])
                visit(*entry);
    }

private:
    /// Moves the entries up over the holes. The places keep their memory, so nothing here can fail.
    void Close() {
        for (auto& [entry, places] : _places)
            places.clear();
        std::size_t kept = 0;
        for (T* entry : _entries)
            if (entry) {
                _places.find(entry)->second.push_back(kept);
                _entries[kept++] = entry;
            }
        _entries.resize(kept);
        _holes = 0;
    }

    std::vector<T*> _entries;
    /// Where each entry stands in `_entries`, in order; an entry registered twice has two places.
    std::unordered_map<T*, std::vector<std::size_t>> _places;
    std::size_t _holes = 0;
    int _walks = 0;
};

} // namespace Vesk
