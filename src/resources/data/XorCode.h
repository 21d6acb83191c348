#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Marks.h"

namespace Vesk {

/// Scrambles scripts, schemas and data files against a casual look. It is no encryption. The table and the bundles'
/// key are the settings "scramble.table" and "scramble.key", which the packer must be given too.
class SCRIPT_CLASS("Brenn.Plugins.Utils") XorCode {
public:
    /// The start value of the script and schema bundles.
    PROPERTY static int Key();

    /// XORs with the table from index `key` on, and so undoes itself.
    static Bytes XorCodeFunc(Bytes bodyData, int key);

    /// Rotates by half the length, XORs, and deals the bytes out to `codenum` stripes.
    static Bytes Encode(ByteView bytes, int key, int codenum);
    static Bytes Decode(ByteView bytes, int key, int codenum);

    /// Throws ArgumentError for a negative key or fewer than one stripe, as all of the above do.
    NO_SCRIPT static void CheckArguments(int key, int codenum);
};

} // namespace Vesk
