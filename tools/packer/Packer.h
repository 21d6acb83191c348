#pragma once

#include "platform/object/Containers.h"

#include <map>
#include <string>

namespace Vesk {

/// Content that is ready to ship.
struct PackedContent {
    /// The most bytes of one name in a folder, on the disks of servers and of players alike.
    static constexpr size_t NameLimit = 255;
    /// What a file that the pack writes carries after its name until all of it is written.
    static constexpr std::string_view TemporarySuffix = ".tmp";
    /// The settings that a client reads from its package before its own.
    static constexpr std::string_view SettingsFile = "settings.json";

    /// By path under the content's root.
    std::map<std::string, Bytes> files;
    /// By bundle name, the bundles that its assets refer to.
    OrderedMap<std::string, std::vector<std::string>> dependencies;

    /// Leaves alone the files that would not change, and whatever else the folder holds. A file that changes is
    /// written whole under its name and `TemporarySuffix` and then takes its own, so a link there is replaced, not
    /// written through. Throws DataError, before it writes anything, for a name that does not fit in a folder so.
    void WriteTo(const std::string& folder) const;
};

/// The settings that content ships in its `PackedContent::SettingsFile`, which its clients take at their start beneath
/// their own. While this lives they apply beneath the settings in force, so that content is read as a client reads it:
/// with its layers, and scrambled with its key.
class PackageSettings {
public:
    /// Throws ContentError, naming `source`, for a file that a client would stop at. Takes nothing without a file.
    PackageSettings(const Bytes* file, const std::string& source);
    PackageSettings(const PackageSettings&) = delete;
    PackageSettings& operator=(const PackageSettings&) = delete;
    ~PackageSettings();

private:
    std::vector<std::string> _taken;
};

/// Turns source files into bundles: a folder named "X.ab" becomes the bundle "X.ab", and every other file is passed on
/// as it is. docs/content.md describes the sources.
class Packer {
public:
    /// A later source replaces an earlier one of the same path. Throws ContentError for a link to a file outside the
    /// folder, whose contents are not the content's to ship.
    void AddFolder(const std::string& folder);
    void AddFile(const std::string& path, ByteView data);

    /// Loads every asset and scene once and compiles every script. Throws ContentError, with the file, the place and
    /// the reason, at the first that fails, and for a name that is not UTF-8. Only the classes that are linked into
    /// the running program are known. The content's own `PackedContent::SettingsFile`, which its clients start with,
    /// is checked as they check it, and applies while it packs beneath the settings already in force.
    PackedContent Pack() const;

    /// Whether `Pack` also compiles the shaders on the graphics device, which takes a while.
    bool compileShaders = false;

private:
    /// How messages name a source: under its folder, when it came from one.
    std::string SourceName(const std::string& path) const;

    std::map<std::string, Bytes> _sources;
    std::map<std::string, std::string> _folders;
};

} // namespace Vesk
