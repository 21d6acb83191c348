/*
 * Feeds data piece by piece into an OpenSSL digest context and gives the MD5 as text.
 */
#include "platform/crypto/Md5.h"

#include "platform/object/Error.h"

#include <fmt/format.h>
#include <openssl/evp.h>

namespace Vesk {

Md5::Md5() : _context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!_context || !EVP_DigestInit_ex(_context.get(), EVP_md5(), nullptr))
        throw Error("MD5 is not available");
}

void Md5::Add(ByteView bytes) {
    EVP_DigestUpdate(_context.get(), bytes.data(), bytes.size());
}

std::string Md5::Finish() {
    std::array<uint8_t, 16> digest{};
    EVP_DigestFinal_ex(_context.get(), digest.data(), nullptr);
    // Two digits to a byte, with a leading zero where needed: 10 becomes "0a", so 16 bytes give 32
    // digits.
    return fmt::format("{:02x}", fmt::join(digest, ""));
}

} // namespace Vesk
