/*
 * Keeps the contents in main memory and marks the device copy stale on each write, so a read goes
 * to the device only when no newer write waits here.
 */
#include "platform/graphics/ComputeBuffer.h"

#include "platform/graphics/gles/Device.h"

namespace Vesk {

ComputeBuffer::ComputeBuffer(int count, int stride) : _count(count) {
    // Dividing avoids an overflowing product: at a stride of 16 the largest count is 134217727.
    if (count < 1 || stride < 1 || stride % 4 != 0 || count > INT32_MAX / stride)
        throw ArgumentError("A compute buffer needs a count above 0, a stride that is a multiple of 4, and under 2 GB");
    _contents.resize(size_t(count) * stride);
}

void ComputeBuffer::SetData(ByteView data) {
    if (data.size() > _contents.size())
        throw ArgumentError("The data does not fit the compute buffer");
    std::fill(std::ranges::copy(data, _contents.begin()).out, _contents.end(), 0);
    _gpu.isStale = true;
}

Bytes ComputeBuffer::GetData() {
    EnsureAlive();
    return _gpu.isStale ? _contents : Device::ReadBuffer(*this);
}

} // namespace Vesk
