#pragma once

#include "platform/object/Containers.h"

#include <optional>
#include <string>

namespace Vesk {

/// Files that the launcher scene carries for an application whose package lacks them, its address list among them:
/// records in the text assets of the object "SplitHoldAssets". Each record is a length-prefixed tag ("Vesk_SHA"), a
/// length-prefixed path under the persistent "res" folder, a 32-bit little-endian length and that many bytes.
class SplitHoldFiles {
public:
    struct Record {
        std::string path;
        Bytes data;
    };

    /// Whether the bytes begin with the tag.
    static bool HasTag(ByteView bytes);
    /// None, with an error line, for a record that is cut short or lies about its length.
    static std::optional<Record> Read(ByteView bytes);

    /// The decision of the launcher's first step. `packageList` is the package's address list, or none when it could
    /// not be read: then the records are unpacked, and a marker left by an earlier start removes the installed version
    /// lists so that they are built again.
    static void Decide(const std::optional<Bytes>& packageList);
    /// Writes every record whose file is missing, and the address list's over a copy that reads as no address list;
    /// then destroys the records and their object.
    static void Unpack();
};

} // namespace Vesk
