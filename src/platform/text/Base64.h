#pragma once

#include "platform/object/Containers.h"

#include <string>

namespace Vesk {

/// With padding and without line breaks.
std::string EncodeBase64(ByteView bytes);
/// Skips white space, and throws DataError for anything else that is not padded Base64.
Bytes DecodeBase64(std::string_view text);

} // namespace Vesk
