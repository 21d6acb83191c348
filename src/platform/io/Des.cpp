/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. Both directions share
 * Transform, which checks the sizes before it touches OpenSSL and then runs init, update and final
 * on a context of its own. The cipher is the one state that calls share, fetched on first use.
 */
#include "platform/io/Des.h"

#include "platform/io/Binary.h"
#include "platform/object/Format.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <climits>

namespace Vesk {
namespace {

constexpr size_t blockSize = 8;

const EVP_CIPHER* Cipher() {
    // In a library context of its own, so that TLS never gains the legacy algorithms.
    static OSSL_LIB_CTX* const library = OSSL_LIB_CTX_new();
    // Runs once, even when threads race for it. A failed load leaves null for good, so later calls
    // throw as well.
    static const EVP_CIPHER* const cipher =
        OSSL_PROVIDER_load(library, "legacy") ? EVP_CIPHER_fetch(library, "DES-CBC", nullptr) : nullptr;
    if (!cipher)
        throw Error("DES needs OpenSSL's legacy provider, which is not installed");
    return cipher;
}

Bytes Transform(ByteView data, ByteView key, ByteView initialVector, bool encrypt) {
    if (key.size() != blockSize)
        throw ArgumentError(Format("A DES key is 8 bytes long, not {0}", key.size()));
    if (initialVector.size() != blockSize)
        throw ArgumentError(Format("A DES initialisation vector is 8 bytes long, not {0}", initialVector.size()));
    // OpenSSL counts in int; the block held back keeps the padded length within it too.
    if (data.size() > INT_MAX - blockSize)
        throw ArgumentError("The data is too long for DES");
    // Padding always adds at least one byte, so what was encrypted is a whole number of blocks and never empty.
    if (!encrypt && (data.empty() || data.size() % blockSize != 0))
        throw DataError(Format("Encrypted data is a whole number of 8-byte blocks, not {0} bytes", data.size()));

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Room for the padding: 13 bytes encrypt to 16, but 16 encrypt to 24.
    Bytes result(data.size() + blockSize);
    int body = 0;
    int tail = 0;
    // The order matters: final writes behind the `body` bytes that update gave, and when
    // decrypting it checks and strips the padding.
    if (!EVP_CipherInit_ex2(context.get(), Cipher(), key.data(), initialVector.data(), encrypt, nullptr) ||
        !EVP_CipherUpdate(context.get(), result.data(), &body, data.data(), static_cast<int>(data.size())) ||
        !EVP_CipherFinal_ex(context.get(), result.data() + body, &tail))
        throw DataError("Bad padding: the data is damaged or was encrypted with another key");
    result.resize(body + tail);
    return result;
}

} // namespace

Bytes DesEncrypt(ByteView data, ByteView key, ByteView initialVector) {
    return Transform(data, key, initialVector, true);
}

Bytes DesDecrypt(ByteView data, ByteView key, ByteView initialVector) {
    return Transform(data, key, initialVector, false);
}

Bytes RandomDesKey() {
    Bytes key(blockSize);
    if (RAND_bytes(key.data(), blockSize) != 1)
        throw Error("The system's random generator failed");
    return key;
}

} // namespace Vesk
