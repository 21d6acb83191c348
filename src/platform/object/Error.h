#pragma once

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Vesk {

/// The base of our own exceptions. Catch `std::exception`, never `...`: that would swallow a Lua error in flight.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A caller passed a value that the operation does not accept.
class ArgumentError : public Error {
public:
    using Error::Error;
};

/// An index lies outside its list.
class RangeError : public ArgumentError {
public:
    RangeError(int64_t index, int64_t count)
        : ArgumentError("Index " + std::to_string(index) + " is out of range (count " + std::to_string(count) + ")") {}
};

/// An object was used that is none or has been destroyed.
class MissingObjectError : public Error {
public:
    using Error::Error;
};

/// `list[index]` for a signed index that may be out of range.
template <class Sequence>
decltype(auto) At(Sequence& list, int64_t index) {
    if (index < 0 || index >= std::ssize(list))
        throw RangeError(index, std::ssize(list));
    return list[static_cast<size_t>(index)];
}

} // namespace Vesk
