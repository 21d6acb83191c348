#pragma once

#include "platform/object/Containers.h"

namespace Vesk {

/// DES in CBC mode with PKCS #7 padding. A key or vector that is not 8 bytes throws ArgumentError, and data that does
/// not decrypt throws DataError.
Bytes DesEncrypt(ByteView data, ByteView key, ByteView initialVector);
Bytes DesDecrypt(ByteView data, ByteView key, ByteView initialVector);

/// Eight bytes from the system's secure generator.
Bytes RandomDesKey();

} // namespace Vesk
