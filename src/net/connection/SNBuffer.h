#pragma once

#include "net/connection/SNList.h"
#include "net/connection/SNQueue.h"
#include "platform/net/IpAddress.h"
#include "platform/object/Containers.h"
#include "platform/object/Object.h"

#include <atomic>

namespace Vesk {

struct Datagram;

/// A pooled byte buffer for one packet of the game connection, or for an area that receives. It writes and reads
/// itself at its position: in writing mode `size` is what has been written, in reading mode what is left to read.
/// Holders count by hand: `Create` gives one hold, `MarkAsUsed` adds one, and each holder calls `Recycle` once; the
/// last one returns the buffer to a pool that any thread may use. An idle buffer keeps at most 1024 bytes of storage.
///
/// A frame on the stream is a 2-byte big-endian length of the rest, then the packet: `BeginPacket`, the packet's
/// bytes, `EndPacket`.
class SCRIPT_CLASS("Brenn.Plugins.Net") SNBuffer final : public Object {
public:
    static constexpr int PACKET_HEADSIZE_LEN = 2;
    /// What an idle buffer may keep.
    static constexpr size_t KeptStorage = 1024;

    /// From the pool, or new; with one hold.
    static Ref<SNBuffer> Create();
    NO_SCRIPT SNBuffer();

    /// False, and no hold taken, for a buffer that is back in the pool: its holder has let it go.
    bool MarkAsUsed();
    /// True when that was the last hold, and the buffer went back to the pool.
    bool Recycle();
    NO_SCRIPT static void Recycle(SNQueue<Ref<SNBuffer>>& queue);
    NO_SCRIPT static void Recycle(SNQueue<Datagram>& queue);
    NO_SCRIPT static void Recycle(SNList<Ref<SNBuffer>>& list);
    NO_SCRIPT static void Recycle(SNList<Datagram>& list);
    /// Lets the pool drop every idle buffer.
    static void ReleaseUnusedMemory();
    /// The number of idle buffers.
    PROPERTY static int recycleQueue();

    /// Empties the buffer and puts it in writing mode; it keeps its holds.
    void Clear();
    /// Writes what is left to read here into the target, which ends in reading mode.
    void CopyTo(const Ref<SNBuffer>& target) const;

    /// Writing mode at 0, or, when appending, where a buffer still in writing mode stands.
    void BeginWriting(bool append);
    /// Writing mode at the offset; a shorter buffer is padded with zeros up to it.
    void BeginWriting(int startOffset);
    /// Reading mode from 0; gives the number of bytes written.
    int EndWriting();
    /// Reading mode, where the buffer stands when it is already reading, else from 0.
    void BeginReading();
    void BeginReading(int startOffset);

    /// Writing mode after a placeholder for the header.
    void BeginPacket();
    /// Writes the header and turns to reading mode at 0; gives the frame's length, header included. A packet of more
    /// than 65535 bytes throws ArgumentError and leaves the buffer as it was.
    int EndPacket();
    /// The big-endian length at an offset, or -1 when fewer than 2 bytes are there.
    int PeekPacketSize(int offset) const;

    void WritePacketUInt16(uint16_t value);
    uint16_t ReadPacketUInt16();
    void WritePacketUInt32(uint32_t value);
    uint32_t ReadPacketUInt32();

    void WriteByte(uint8_t value);
    /// Throws ArgumentError, writing nothing, for bytes that would take the position past the largest int.
    void Write(ByteView bytes);
    /// These throw DataError past the end of the data.
    uint8_t ReadByte();
    Bytes ReadBytes(int count);
    NO_SCRIPT void Read(std::span<uint8_t> into);

    /// What a reader would get from here on: in reading mode from the position to the end of the data, in writing mode
    /// everything written. Never storage past the data, wherever the position stands.
    NO_SCRIPT ByteView Unread() const;

    /// "_" and two hexadecimal digits for each byte left to read.
    std::string DebugContent() const;

    PROPERTY int size() const { return _writing ? _position : _size - _position; }
    PROPERTY int position() const { return _position; }
    PROPERTY void setPosition(int position);
    /// The whole storage, which is longer than the data.
    NO_SCRIPT std::span<uint8_t> buffer() { return _data; }
    NO_SCRIPT std::span<const uint8_t> buffer() const { return _data; }

private:
    void Reserve(size_t length);
    void Reset();
    void EndOfData(int count) const;

    Bytes _data;
    /// The stream's length, which rewinding does not shorten.
    int _length = 0;
    int _position = 0;
    std::atomic<int> _counter = 0;
    int _size = 0;
    bool _writing = false;
};

/// A datagram of the UDP protocol and where it goes or came from.
struct Datagram {
    Ref<SNBuffer> buffer;
    std::optional<IpEndPoint> ip;
};

} // namespace Vesk
