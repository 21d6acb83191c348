/*
 * Fetches 8-byte DES keys one byte at a time from a native library, and encrypts, decrypts and
 * makes random keys with the platform's DES functions.
 */
#include "core/device/DESCrypto.h"

#include "platform/io/Des.h"
#include "platform/io/NativeLibrary.h"

namespace Vesk {
namespace {

using KeyFunction = int (*)(int index);

KeyFunction FindKeyFunction(const std::string& name) {
    return reinterpret_cast<KeyFunction>(FindNativeFunction("deskey", name));
}

Bytes AssembleKey(KeyFunction byteAt) {
    Bytes key(8);
    for (int index = 0; index < std::ssize(key); ++index)
        key[index] = static_cast<uint8_t>(byteAt(index));
    return key;
}

} // namespace

Bytes DESCrypto::GetResNumber() {
    return AssembleKey(GetResKey);
}

Bytes DESCrypto::GetIndexNumber() {
    return AssembleKey(GetIndexKey);
}

int DESCrypto::GetResKey(int index) {
    // The static makes the lookup happen once, at the first call. If the lookup throws, the static
    // stays uninitialised and the next call tries again.
    static const KeyFunction function = FindKeyFunction("GetResKey");
    return function(index);
}

int DESCrypto::GetIndexKey(int index) {
    static const KeyFunction function = FindKeyFunction("GetIndexKey");
    return function(index);
}

Bytes DESCrypto::Encrypt(ByteView ToEncrypt, ByteView Key) {
    return DesEncrypt(ToEncrypt, Key, Key);
}

Bytes DESCrypto::Decrypt(ByteView ToDecrypt, ByteView Key) {
    return DesDecrypt(ToDecrypt, Key, Key);
}

std::string DESCrypto::GenerateKey() {
    std::string key;
    // The remainder maps each byte to one of the 94 characters from '!' to '~', which leaves out
    // the space: byte 200 gives 200 % 94 = 12, and '!' + 12 is '-'.
    for (const uint8_t byte : RandomDesKey())
        key += static_cast<char>('!' + byte % ('~' - '!' + 1));
    return key;
}

} // namespace Vesk
