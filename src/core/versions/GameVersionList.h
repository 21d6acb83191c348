#pragma once

#include "core/versions/GameVersionConfigData.h"
#include "core/versions/GameVersionEntry.h"

namespace Vesk {

/// A whole game version list.
struct GameVersionList {
    using Resources = OrderedMap<std::string, Ref<GameResVerEntry>>;
    using Packages = OrderedMap<std::string, Ref<GameUpdatePkgVerEntry>>;

    /// Reads from the last line to the first, and skips what is malformed. The last line of a path wins, so a list can
    /// be updated by appending; of several "#version" or "#config" lines the first does.
    static GameVersionList Parse(std::string_view text);
    /// The lines that are not empty. A carriage return is dropped at the end of a line, and is a blank elsewhere.
    static std::vector<std::string> Lines(std::string_view text);

    std::string ToString() const;

    /// The resource of that path, or else the package, or else none.
    Ref<GameVersionEntry> Find(const std::string& path) const;
    Ref<GameResVerEntry> FindResource(const std::string& path) const;
    Ref<GameUpdatePkgVerEntry> FindPackage(const std::string& path) const;

    Ref<GameMajorVersion> major;
    Resources resources;
    Packages packages;
    GameVersionConfigData config;
};

/// The same for callers that want the pieces apart.
class SCRIPT_CLASS("Vesk") GameVersionEntryUtils {
public:
    static void LoadVersionsInfoFromStr(std::optional<std::string_view> text, OUT Ref<GameMajorVersion>& major,
                                        OUT GameVersionList::Resources& resources,
                                        OUT GameVersionList::Packages& packages, OUT GameVersionConfigData& config);
    /// The version text of a file with this content.
    static std::string GenVersion(ByteView bytes);
};

} // namespace Vesk
