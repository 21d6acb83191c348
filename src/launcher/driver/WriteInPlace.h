#pragma once

#include "platform/object/Containers.h"

#include <string>

namespace Vesk {

/// Replaces a file of the launcher's in one step, under the downloader's temporary name on the way, so that a kill
/// leaves the old file or the new. A failure is logged and gives false.
bool WriteInPlace(const std::string& path, ByteView bytes);

} // namespace Vesk
