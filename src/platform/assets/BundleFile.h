#pragma once

#include "platform/io/Binary.h"

namespace Vesk {

/// One source file inside a bundle.
struct BundleEntry {
    /// Relative to the bundle's folder. Its extension chooses the AssetFormat.
    std::string path;
    Bytes data;
    /// The JSON of the ".meta" file beside it; empty when there is none.
    std::string meta;

    std::string_view FileName() const;
    /// The file name up to its last dot, which is the asset's name.
    std::string_view BareName() const;
    /// With its dot; empty when there is none.
    std::string_view Extension() const;
};

/// A bundle as it is stored. It holds no scene object, so a worker may read one.
struct BundleFile {
    /// What other bundles refer to it by: its path under the content's root.
    std::string name;
    std::vector<BundleEntry> entries;

    /// Throws DataError for anything but an intact bundle.
    static BundleFile Parse(ByteView bytes);
    Bytes Serialize() const;
};

} // namespace Vesk
