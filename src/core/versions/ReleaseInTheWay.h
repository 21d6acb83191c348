#pragma once

#include <string>
#include <string_view>

namespace Vesk {

/// Clears what an older release left where a listed resource goes: its file where one of the resource's folders goes,
/// or its folder where the resource goes, when that release had the path the other way round. The server's list cannot
/// name a file and a folder of one name, so none of it is wanted any more: it goes, with its records. Left there, it
/// barred the resource for ever, and each try downloaded it again. What no update or download put there, or what the
/// server still lists, stays, and the write fails with its cause. `tag` starts the lines that say what was done.
void ClearOlderReleaseInTheWay(const std::string& filePath, std::string_view tag);

} // namespace Vesk
