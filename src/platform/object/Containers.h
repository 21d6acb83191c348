#pragma once

#include <tsl/ordered_map.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Vesk {

/// Raw data. It crosses to Lua as a string.
using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// A table that keeps insertion order. Erasing is linear, and a value is changed through `iterator.value()`.
template <class Key, class Value>
using OrderedMap = tsl::ordered_map<Key, Value>;

template <class Sequence, class Value>
bool Contains(const Sequence& list, const Value& value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

/// Removes the first equal element, and says whether there was one.
template <class Sequence, class Value>
bool RemoveFirst(Sequence& list, const Value& value) {
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

/// The value under a key, or null.
template <class Map, class Key>
auto* FindValue(Map& map, const Key& key) {
    auto found = map.find(key);
    if constexpr (requires { found.value(); })
        return found == map.end() ? nullptr : &found.value();
    else
        return found == map.end() ? nullptr : &found->second;
}

} // namespace Vesk
