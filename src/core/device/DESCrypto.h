#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// DES for the downloadable code module. The keys are not in the program: the library "deskey" gives them out.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") DESCrypto {
public:
    /// The 8 bytes of a key. These throw when the library or its function is missing.
    static Bytes GetResNumber();
    static Bytes GetIndexNumber();
    static int GetResKey(int index);
    static int GetIndexKey(int index);

    /// The key is also the initialisation vector, as the published modules were encrypted that way.
    static Bytes Encrypt(ByteView ToEncrypt, ByteView Key);
    static Bytes Decrypt(ByteView ToDecrypt, ByteView Key);

    /// A random key of 8 ASCII characters.
    static std::string GenerateKey();
};

} // namespace Vesk
