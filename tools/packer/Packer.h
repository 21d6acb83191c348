#pragma once

#include "platform/object/Containers.h"

#include <map>
#include <string>

namespace Vesk {

/// Content that is ready to ship.
struct PackedContent {
    /// By path under the content's root.
    std::map<std::string, Bytes> files;
    /// By bundle name, the bundles that its assets refer to.
    OrderedMap<std::string, std::vector<std::string>> dependencies;

    /// Leaves alone the files that would not change, and whatever else the folder holds.
    void WriteTo(const std::string& folder) const;
};

/// Turns source files into bundles: a folder named "X.ab" becomes the bundle "X.ab", and every other file is passed on
/// as it is. docs/content.md describes the sources.
class Packer {
public:
    /// A later source replaces an earlier one of the same path.
    void AddFolder(const std::string& folder);
    void AddFile(const std::string& path, ByteView data);

    /// Loads every asset and scene once. Throws ContentError, with the file, the place and the reason, at the first
    /// that fails. Only the classes that are linked into the running program are known.
    PackedContent Pack() const;

private:
    std::map<std::string, Bytes> _sources;
};

} // namespace Vesk
