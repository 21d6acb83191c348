/*
 * Frames outgoing bodies and unpacks incoming ones, XORing both with one table that the whole
 * process shares behind a mutex. The table is loaded on first use and kept until it is forgotten.
 * Each packet's own header gives the table position to start from, so no scramble state carries
 * over between packets.
 */
#include "net/connection/SNPacketData.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Settings.h"
#include "platform/io/Binary.h"
#include "platform/io/Zlib.h"
#include "platform/object/Format.h"
#include "platform/text/Base64.h"

#include <mutex>
#include <optional>

namespace Vesk {

namespace {

std::array<uint8_t, 256> LoadTable() {
    std::array<uint8_t, 256> table;
    const std::string setting = Settings::GetString("net.scrambleTable");
    if (setting.empty()) {
        // 167 is odd, so i * 167 differs modulo 256 for each i and no entry repeats; entry 0 is 13
        // ^ 0x5A = 0x57.
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<uint8_t>(((i * 167 + 13) & 0xFF) ^ 0x5A);
        return table;
    }
    const Bytes bytes = DecodeBase64(setting);
    if (bytes.size() != table.size())
        throw DataError(Format("The setting net.scrambleTable must hold {0} bytes", table.size()));
    std::ranges::copy(bytes, table.begin());
    return table;
}

// XOR undoes itself, so a second call with the same start restores the data. Positions wrap: from
// start 250, byte 6 uses entry 0.
void Scramble(std::span<uint8_t> data, size_t start, const std::array<uint8_t, 256>& table) {
    for (size_t i = 0; i < data.size(); ++i)
        data[i] ^= table[(start + i) % SNPacketData::_len];
}

struct TableSlot {
    std::mutex lock;
    std::optional<std::array<uint8_t, 256>> table;
};

TableSlot& TheTable() {
    static TableSlot slot;
    return slot;
}

} // namespace

// The reference outlives the lock and points into the slot, so `ForgetPassArr` must not run while
// a caller still uses it.
const std::array<uint8_t, 256>& SNPacketData::PassArr() {
    TableSlot& slot = TheTable();
    const std::scoped_lock hold(slot.lock);
    if (!slot.table)
        slot.table = LoadTable();
    return *slot.table;
}

void SNPacketData::ForgetPassArr() {
    TableSlot& slot = TheTable();
    const std::scoped_lock hold(slot.lock);
    slot.table.reset();
}

uint16_t SNPacketData::GenUnique() {
    // Tested before the increment: 65534 still yields 65535, and the call after that yields 100.
    if (uniq_ > 65534)
        uniq_ = 99;
    return static_cast<uint16_t>(++uniq_);
}

Ref<SNBuffer> SNPacketData::GenC2SPacket(ByteView body, uint8_t section, uint8_t method) {
    // A longer body would get a truncated length, and the server would read the rest as further frames.
    if (body.size() > MaxBodySize)
        throw ArgumentError(Format("A packet's body holds at most {0} bytes, not {1}", MaxBodySize, body.size()));
    // The table may be refused, so it comes before the sequence number and the pooled buffer are taken.
    const auto& table = PassArr();
    const uint16_t sequence = GenUnique();
    Ref<SNBuffer> buffer = SNBuffer::Create();
    buffer->BeginPacket();
    buffer->WritePacketUInt16(sequence);
    buffer->WriteByte(section);
    buffer->WriteByte(method);
    const int start = buffer->position();
    buffer->Write(body);
    // Only the body is scrambled, in the buffer's copy; the number stays readable for the
    // receiver. Number 300 starts at entry 44.
    Scramble(buffer->buffer().subspan(static_cast<size_t>(start), body.size()), sequence & 0xFF, table);
    buffer->EndPacket();
    return buffer;
}

std::optional<Bytes> SNPacketData::ProcessS2CPacket(SNBuffer& packet, uint8_t& section, uint8_t& method) {
    const auto& table = PassArr();
    if (packet.size() < 3) {
        ZLogger::Error("recevie packet not correct {0}({1})", packet.DebugContent(), packet.size());
        section = 0;
        method = 0;
        return std::nullopt;
    }
    section = packet.ReadByte();
    method = packet.ReadByte();
    const uint8_t flag = packet.ReadByte();
    Bytes data = packet.ReadBytes(packet.size());
    // Section 20 and method 3 give 323, which wraps to entry 67.
    Scramble(data, (method + section * 16u) & 0xFF, table);
    if (flag == 0)
        return data;
    try {
        return ZlibInflate(data);
    } catch (const DataError& error) {
        // Unlike after a short packet, the ids keep the values read.
        ZLogger::Error("packet({0}-{1}) uncompress buffer error: {2}", static_cast<int>(section),
                       static_cast<int>(method), error.what());
        return std::nullopt;
    }
}

} // namespace Vesk
