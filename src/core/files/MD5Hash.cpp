/*
 * Computes MD5 digests of memory or of a file read in 64 KiB blocks, and compares digests as text.
 */
#include "core/files/MD5Hash.h"

#include "core/logging/ZLogger.h"
#include "platform/crypto/Md5.h"
#include "platform/object/Text.h"

namespace Vesk {

std::string MD5Hash::Get(ByteView bytes) {
    Md5 digest;
    digest.Add(bytes);
    return digest.Finish();
}

std::string MD5Hash::Get(File& stream) {
    // The empty token never asks for a stop, so the optional always holds a digest here.
    return *Get(stream, {});
}

std::optional<std::string> MD5Hash::Get(File& stream, const std::stop_token& stop) {
    Md5 digest;
    Bytes block(64 * 1024);
    while (const size_t size = stream.Read(block)) {
        if (stop.stop_requested())
            return std::nullopt;
        // The last block is usually shorter, so just the bytes read are added.
        digest.Add({block.data(), size});
    }
    return digest.Finish();
}

bool MD5Hash::Compare(std::string_view computed, std::string_view expected) {
    if (EqualsIgnoringCase(computed, expected))
        return true;
    ZLogger::Warning("[MD5Hash] Verify failed, input:{0}, check:{1}", computed, expected);
    return false;
}

} // namespace Vesk
