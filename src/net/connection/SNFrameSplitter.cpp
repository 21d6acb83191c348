/*
 * Appends each read to one pending buffer, queues the frames that are complete and keeps a partial
 * one for the next read. Between calls `mOffset` is 0 and a pending buffer is in writing mode,
 * while `mExpected` may still hold the partial frame's length.
 */
#include "net/connection/SNFrameSplitter.h"

#include <cstring>

namespace Vesk {

void SNFrameSplitter::Reset() {
    if (const Ref<SNBuffer> pending = std::exchange(mReceiveBuffer, nullptr))
        pending->Recycle();
    mExpected = 0;
    mOffset = 0;
}

void SNFrameSplitter::Hand(Ref<SNBuffer> packet, SNQueue<Ref<SNBuffer>>& incoming) {
    std::scoped_lock lock(incoming.lock);
    incoming.Enqueue(std::move(packet));
}

void SNFrameSplitter::ProcessBuffer(ByteView received, SNQueue<Ref<SNBuffer>>& incoming) {
    constexpr int header = SNBuffer::PACKET_HEADSIZE_LEN;
    if (mReceiveBuffer) {
        mReceiveBuffer->BeginWriting(true);
    } else {
        mReceiveBuffer = SNBuffer::Create();
        mReceiveBuffer->BeginWriting(false);
        mExpected = 0;
        mOffset = 0;
    }
    mReceiveBuffer->Write(received);

    int available = mReceiveBuffer->size() - mOffset;
    while (available > 1) {
        if (mExpected == 0)
            mExpected = mReceiveBuffer->PeekPacketSize(mOffset);
        // For the bytes 00 02 AA BB 00 01 CC, the first frame is copied out, as 7 > 2 + 2. Then 3
        // == 1 + 2, so the buffer itself is handed on, reading from offset 6.
        if (available == mExpected + header) {
            mReceiveBuffer->BeginReading(mOffset + header);
            Hand(std::exchange(mReceiveBuffer, nullptr), incoming);
            mExpected = 0;
            mOffset = 0;
            return;
        }
        if (available < mExpected + header)
            break;

        const Ref<SNBuffer> packet = SNBuffer::Create();
        packet->BeginWriting(false);
        packet->Write(
            mReceiveBuffer->buffer().subspan(static_cast<size_t>(mOffset), static_cast<size_t>(mExpected) + header));
        packet->BeginReading(header);
        Hand(packet, incoming);
        mOffset += mExpected + header;
        available -= mExpected + header;
        mExpected = 0;
    }

    // The remainder moves to the front, and writing resumes right after it, so that the next read
    // continues the frame. The two ranges may overlap, hence `memmove`.
    if (mOffset > 0) {
        const std::span<uint8_t> bytes = mReceiveBuffer->buffer();
        std::memmove(bytes.data(), bytes.data() + mOffset, static_cast<size_t>(available));
        mReceiveBuffer->BeginWriting(available);
        mOffset = 0;
    }
}

} // namespace Vesk
