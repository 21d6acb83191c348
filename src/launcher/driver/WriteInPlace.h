#pragma once

#include "platform/object/Containers.h"

#include <string>
#include <string_view>

namespace Vesk {

/// Replaces a file of the launcher's in one step, under a temporary name on the way, so that a kill leaves the old file
/// or the new. Makes the file's folder first. A failure is logged with its cause and gives false.
bool WriteInPlace(const std::string& path, ByteView bytes, std::string_view temporarySuffix);
/// The same, under the downloader's temporary name.
bool WriteInPlace(const std::string& path, ByteView bytes);

} // namespace Vesk
