#pragma once

#include "platform/object/Containers.h"

namespace Vesk {

/// Inflates a zlib stream (RFC 1950). Throws DataError for a damaged or truncated stream, and for one that would
/// inflate to more than `limit` bytes.
Bytes ZlibInflate(ByteView data, size_t limit = 16 * 1024 * 1024);

/// The reverse, for tools and tests.
Bytes ZlibDeflate(ByteView data);

} // namespace Vesk
