#include "net/connection/SNBuffer.h"

#include "core/logging/ZLogger.h"
#include "platform/io/Binary.h"
#include "platform/object/Format.h"

#include <climits>
#include <cstring>

namespace Vesk {

namespace {

std::mutex poolLock;

SNList<Ref<SNBuffer>>& Pool() {
    static SNList<Ref<SNBuffer>> pool;
    return pool;
}

} // namespace

SNBuffer::SNBuffer() = default;

Ref<SNBuffer> SNBuffer::Create() {
    Ref<SNBuffer> buffer;
    {
        std::scoped_lock lock(poolLock);
        buffer = Pool().Pop();
    }
    if (!buffer)
        buffer = New<SNBuffer>();
    buffer->_counter = 1;
    return buffer;
}

bool SNBuffer::MarkAsUsed() {
    // A buffer back in the pool has no holder left to share it with: held again, its next recycle would put it there a
    // second time, and two later users would write into one buffer.
    int held = _counter.load();
    do {
        if (held < 1) {
            ZLogger::Assert(false, "[SN] a buffer was held again after it went back to the pool");
            return false;
        }
    } while (!_counter.compare_exchange_weak(held, held + 1));
    return true;
}

bool SNBuffer::Recycle() {
    const int left = _counter.fetch_sub(1) - 1;
    if (left >= 1)
        return false;
    if (left < 0) {
        // The pool must never hold a buffer twice.
        _counter = 0;
        ZLogger::Assert(false, "[SN] a buffer was recycled more often than it was held");
        return false;
    }
    Reset();
    std::scoped_lock lock(poolLock);
    Pool().Add(Ref(this));
    return true;
}

void SNBuffer::Recycle(SNQueue<Ref<SNBuffer>>& queue) {
    while (auto buffer = queue.Dequeue())
        (*buffer)->Recycle();
}

void SNBuffer::Recycle(SNQueue<Datagram>& queue) {
    while (auto datagram = queue.Dequeue())
        if (datagram->buffer)
            datagram->buffer->Recycle();
}

void SNBuffer::Recycle(SNList<Ref<SNBuffer>>& list) {
    for (int i = 0; i < list.size; ++i)
        list[i]->Recycle();
    list.Clear();
}

void SNBuffer::Recycle(SNList<Datagram>& list) {
    for (int i = 0; i < list.size; ++i)
        if (list[i].buffer)
            list[i].buffer->Recycle();
    list.Clear();
}

void SNBuffer::ReleaseUnusedMemory() {
    SNList<Ref<SNBuffer>> dropped;
    {
        std::scoped_lock lock(poolLock);
        std::swap(dropped, Pool());
    }
}

int SNBuffer::recycleQueue() {
    std::scoped_lock lock(poolLock);
    return Pool().size;
}

void SNBuffer::Clear() {
    const int counter = _counter;
    Reset();
    _counter = counter;
}

void SNBuffer::Reset() {
    _size = 0;
    _counter = 0;
    // The storage is kept for the next user, but not what was written in it.
    if (_data.size() > KeptStorage)
        _data = {};
    _length = 0;
    _position = 0;
    _writing = true;
}

void SNBuffer::CopyTo(const Ref<SNBuffer>& target) const {
    target->BeginWriting(false);
    target->Write(Unread());
    target->EndWriting();
}

ByteView SNBuffer::Unread() const {
    // A buffer still being written, or one positioned past its data, would otherwise give storage beyond the data.
    const int from = _writing ? 0 : _position;
    const int to = _writing ? _position : _size;
    if (to <= from)
        return {};
    return ByteView(_data).subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void SNBuffer::BeginWriting(bool append) {
    if (!append || !_writing) {
        _position = 0;
        _size = 0;
    }
    _writing = true;
}

void SNBuffer::BeginWriting(int startOffset) {
    if (startOffset < 0)
        throw ArgumentError(Format("A buffer has no offset {0}", startOffset));
    if (_position != startOffset) {
        if (_length < startOffset) {
            Reserve(static_cast<size_t>(startOffset));
            std::memset(_data.data() + _length, 0, static_cast<size_t>(startOffset - _length));
            _length = startOffset;
        }
        _position = startOffset;
    }
    _size = startOffset;
    _writing = true;
}

int SNBuffer::EndWriting() {
    if (_writing) {
        _writing = false;
        _size = _position;
        _position = 0;
    }
    return _size;
}

void SNBuffer::BeginReading() {
    EndWriting();
}

void SNBuffer::BeginReading(int startOffset) {
    if (_writing) {
        _writing = false;
        _size = _position;
    }
    setPosition(startOffset);
}

void SNBuffer::BeginPacket() {
    BeginWriting(false);
    WritePacketUInt16(0);
}

int SNBuffer::EndPacket() {
    // A longer packet would get the low 16 bits of its length, and the reader would take its rest for further frames.
    if (_writing && _position - PACKET_HEADSIZE_LEN > 0xFFFF)
        throw ArgumentError(Format("A frame holds at most {0} bytes after its header, not {1}", 0xFFFF,
                                   _position - PACKET_HEADSIZE_LEN));
    if (_writing) {
        _size = _position;
        _position = 0;
        WritePacketUInt16(static_cast<uint16_t>(_size - PACKET_HEADSIZE_LEN));
        _position = 0;
        _writing = false;
    }
    return _size;
}

int SNBuffer::PeekPacketSize(int offset) const {
    // Compared by subtraction, so that an offset near the largest int cannot overflow.
    if (offset < 0 || size() - offset < PACKET_HEADSIZE_LEN)
        return -1;
    return _data[static_cast<size_t>(offset)] << 8 | _data[static_cast<size_t>(offset) + 1];
}

void SNBuffer::WritePacketUInt16(uint16_t value) {
    ZLogger::Assert(_writing);
    const uint8_t bytes[] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Write(bytes);
}

uint16_t SNBuffer::ReadPacketUInt16() {
    uint8_t bytes[2];
    Read(bytes);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

void SNBuffer::WritePacketUInt32(uint32_t value) {
    ZLogger::Assert(_writing);
    const uint8_t bytes[] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Write(bytes);
}

uint32_t SNBuffer::ReadPacketUInt32() {
    ZLogger::Assert(!_writing);
    uint8_t bytes[4];
    Read(bytes);
    return static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

void SNBuffer::WriteByte(uint8_t value) {
    Write({&value, 1});
}

void SNBuffer::Write(ByteView bytes) {
    if (bytes.empty())
        return;
    // Positions are ints, which must not wrap past the end.
    if (bytes.size() > static_cast<size_t>(INT_MAX - _position))
        throw ArgumentError(Format("A buffer holds at most {0} bytes; {1} more do not fit after position {2}", INT_MAX,
                                   bytes.size(), _position));
    Reserve(static_cast<size_t>(_position) + bytes.size());
    std::memcpy(_data.data() + _position, bytes.data(), bytes.size());
    _position += static_cast<int>(bytes.size());
    _length = std::max(_length, _position);
}

void SNBuffer::EndOfData(int count) const {
    const int end = _writing ? _length : _size;
    // Compared by subtraction, so that a count near the largest int cannot overflow past the check.
    if (count < 0 || count > end - _position)
        throw DataError(Format("A buffer holds {0} bytes past its position, not {1}", end - _position, count));
}

uint8_t SNBuffer::ReadByte() {
    uint8_t value;
    Read({&value, 1});
    return value;
}

Bytes SNBuffer::ReadBytes(int count) {
    EndOfData(count);
    Bytes bytes(static_cast<size_t>(count));
    Read(bytes);
    return bytes;
}

void SNBuffer::Read(std::span<uint8_t> into) {
    EndOfData(static_cast<int>(into.size()));
    if (!into.empty())
        std::memcpy(into.data(), _data.data() + _position, into.size());
    _position += static_cast<int>(into.size());
}

void SNBuffer::setPosition(int position) {
    if (position < 0 || position > _length)
        throw ArgumentError(Format("A buffer of {0} bytes has no position {1}", _length, position));
    _position = position;
}

std::string SNBuffer::DebugContent() const {
    if (size() < 1)
        return "";
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(static_cast<size_t>(_size - _position) * 3);
    for (int i = _position; i < _size; ++i) {
        text += '_';
        text += digits[_data[static_cast<size_t>(i)] >> 4];
        text += digits[_data[static_cast<size_t>(i)] & 15];
    }
    return text;
}

void SNBuffer::Reserve(size_t length) {
    if (length <= _data.size())
        return;
    // Data that fits in what an idle buffer keeps never grows past it, so that the buffer stays in the pool.
    size_t capacity = std::max<size_t>({length, _data.size() * 2, 256});
    if (length <= KeptStorage)
        capacity = std::min(capacity, KeptStorage);
    Bytes grown(capacity);
    if (_length > 0)
        std::memcpy(grown.data(), _data.data(), static_cast<size_t>(_length));
    _data = std::move(grown);
}

} // namespace Vesk
