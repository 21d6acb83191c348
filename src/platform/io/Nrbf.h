#pragma once

#include "platform/object/Any.h"

/// Plain data in the binary format published as MS-NRBF. Plain data is none, a boolean, a number, a text, `Bytes`, or
/// one of the three containers below. No other object is ever built from a stream.
namespace Vesk::Nrbf {

using Sequence = std::vector<Any>;
using TextMap = OrderedMap<std::string, Any>;
using IntegerMap = OrderedMap<int64_t, Any>;

/// Arrays and lists become a Sequence, and dictionaries a map. Throws DataError for a damaged stream, another class, a
/// cycle, and a result that is out of all proportion to the stream's size.
Any Read(ByteView stream);

/// Throws ArgumentError for what is not plain data.
Bytes Write(const Any& value);

/// The value inside, or null when it is of another type.
template <class T>
const T* Peek(const Any& value) {
    return value.type() == &TypeOf<T>() ? static_cast<const T*>(value.address()) : nullptr;
}

} // namespace Vesk::Nrbf
