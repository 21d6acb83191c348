#pragma once

#include "platform/io/File.h"
#include "platform/object/Marks.h"

#include <optional>
#include <stop_token>

namespace Vesk {

/// MD5 digests as version lists spell them: 32 hexadecimal digits in lower case. Any thread may use it.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") MD5Hash {
public:
    static std::string Get(ByteView bytes);
    NO_SCRIPT static std::string Get(std::string_view text) { return Get(AsBytes(text)); }
    /// Of what is left to read.
    NO_SCRIPT static std::string Get(File& stream);
    /// The same, which gives up between blocks once a stop is asked for: a worker's hash of a large file otherwise
    /// holds up whoever stops it until the whole file is read. None when stopped.
    NO_SCRIPT static std::optional<std::string> Get(File& stream, const std::stop_token& stop);

    /// These ignore case, and log a warning when the digests differ.
    static bool Verify(ByteView bytes, std::string_view hash) { return Compare(Get(bytes), hash); }
    NO_SCRIPT static bool Verify(std::string_view text, std::string_view hash) { return Compare(Get(text), hash); }
    NO_SCRIPT static bool Verify(File& stream, std::string_view hash) { return Compare(Get(stream), hash); }
    /// For a digest computed in pieces.
    NO_SCRIPT static bool VerifyDigest(std::string_view computed, std::string_view hash) {
        return Compare(computed, hash);
    }

private:
    static bool Compare(std::string_view computed, std::string_view expected);
};

} // namespace Vesk
