#pragma once

#include "net/connection/SNBuffer.h"

namespace Vesk {

/// Cuts the byte stream of a connection into one buffer per frame. Each buffer that it hands out is in reading mode
/// just after its header, so its `size` is the packet's length. A frame that ends the bytes received is handed out
/// without a copy; frames already handed out leave the front of the pending buffer, so it never holds more than one
/// frame and one read.
class SNFrameSplitter {
public:
    SNFrameSplitter() = default;
    SNFrameSplitter(const SNFrameSplitter&) = delete;
    SNFrameSplitter& operator=(const SNFrameSplitter&) = delete;
    ~SNFrameSplitter() { Reset(); }

    /// Takes the bytes of one read, and enqueues each packet that they complete under the queue's lock.
    void ProcessBuffer(ByteView received, SNQueue<Ref<SNBuffer>>& incoming);
    /// Drops a partial frame.
    void Reset();

    /// The bytes waiting for the rest of their frame.
    int pending() const { return mReceiveBuffer ? mReceiveBuffer->size() - mOffset : 0; }

private:
    static void Hand(Ref<SNBuffer> packet, SNQueue<Ref<SNBuffer>>& incoming);

    Ref<SNBuffer> mReceiveBuffer;
    int mExpected = 0;
    int mOffset = 0;
};

} // namespace Vesk
