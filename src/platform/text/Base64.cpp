/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, and handles the padding
 * itself, since the decoder turns it into zero bytes.
 */
#include "platform/text/Base64.h"

#include "platform/io/Binary.h"

#include <openssl/evp.h>

namespace Vesk {

std::string EncodeBase64(ByteView bytes) {
    // OpenSSL ends its output with a NUL.
    Bytes text((bytes.size() + 2) / 3 * 4 + 1);
    text.resize(EVP_EncodeBlock(text.data(), bytes.data(), static_cast<int>(bytes.size())));
    return std::string(AsText(text));
}

Bytes DecodeBase64(std::string_view text) {
    std::string digits(text);
    std::erase_if(digits, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // Counts from the first '=' to the end, or 0 without one. "TQ==" gives 2, so its 3 decoded
    // bytes are cut to 1.
    const size_t padding = digits.size() - std::min(digits.find('='), digits.size());
    const bool isPaddedWell = digits.size() % 4 == 0 && padding <= 2 && (padding == 0 || digits.back() == '=');

    Bytes bytes(digits.size() / 4 * 3);
    if (!isPaddedWell ||
        EVP_DecodeBlock(bytes.data(), AsBytes(digits).data(), static_cast<int>(digits.size())) != std::ssize(bytes))
        throw DataError("The text is not Base64");
    bytes.resize(bytes.size() - padding);
    return bytes;
}

} // namespace Vesk
