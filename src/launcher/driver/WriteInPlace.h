#pragma once

#include "platform/object/Containers.h"

#include <string>
#include <string_view>

namespace Vesk {

/// Takes away a folder that stands where the file `path` goes and holds no file, as a damaged install can leave: the
/// file could never be written or moved there, and every start would retry it for ever. A folder that holds files
/// stays, and the write then fails with its cause. Gives whether the way is clear.
bool ClearFolderInTheWay(const std::string& path);

/// Replaces a file of the launcher's in one step, under a temporary name on the way, so that a kill leaves the old file
/// or the new. Makes the file's folder first. A failure is logged with its cause and gives false.
bool WriteInPlace(const std::string& path, ByteView bytes, std::string_view temporarySuffix);
/// The same, under the downloader's temporary name.
bool WriteInPlace(const std::string& path, ByteView bytes);

} // namespace Vesk
