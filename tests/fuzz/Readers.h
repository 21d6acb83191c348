#pragma once

#include "platform/object/Containers.h"

#include <string_view>

namespace Vesk::Testing {

/// Something that parses bytes from outside. It may refuse them by throwing an Error, and nothing else may go wrong.
struct FuzzedReader {
    std::string_view name;
    void (*read)(ByteView input);
    /// A valid input for the fuzzer to start from.
    Bytes (*seed)();
};

std::span<const FuzzedReader> FuzzedReaders();

} // namespace Vesk::Testing
