#pragma once

#include "net/connection/SNBuffer.h"

#include <array>

namespace Vesk {

/// Turns a script's message into a client packet, and a server packet back into a message. A client packet is a
/// 16-bit big-endian sequence number (100 to 65535, then 100 again), a section byte, a method byte and the body
/// scrambled from the number's low byte; a server packet is a section byte, a method byte, a compression flag and the
/// data scrambled from method + 16 × section, zlib-compressed when the flag is not 0. One thread uses a codec; the
/// sequence goes on across reconnects.
class SNPacketData {
public:
    /// The longest body that fits in a frame beside the sequence number and the two ids.
    static constexpr size_t MaxBodySize = 65535 - 4;
    static constexpr int _len = 256;

    /// The scramble table that the game server shares: the setting "net.scrambleTable", 256 bytes in Base64, read at
    /// the first use. A setting of another length throws DataError, and is read again at the next use.
    static const std::array<uint8_t, 256>& PassArr();
    /// Reads the setting again at the next use, for a test that changes it.
    static void ForgetPassArr();

    uint16_t GenUnique();
    /// A frame ready to send, with one hold for the caller. A body above `MaxBodySize` throws ArgumentError, and a
    /// refused table DataError; then the sequence does not advance and no buffer is taken.
    Ref<SNBuffer> GenC2SPacket(ByteView body, uint8_t section, uint8_t method);
    /// Reads a packet from its position on, and neither keeps nor recycles it. None, with an error line, for a packet
    /// of fewer than 3 bytes (the ids are then 0) and for data that does not inflate. A refused table throws before
    /// the packet or the ids change.
    std::optional<Bytes> ProcessS2CPacket(SNBuffer& packet, uint8_t& section, uint8_t& method);

    int uniq_ = 99;
};

} // namespace Vesk
