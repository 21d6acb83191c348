#pragma once

#include "platform/graphics/GpuResource.h"
#include "platform/object/Containers.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// Memory that shaders read and write as the storage block of the name it is set under. It also holds the five numbers
/// of an indirect draw: index count, instance count, first index, base vertex and 0.
class SCRIPT_CLASS("Stage") ComputeBuffer final : public Asset {
public:
    /// Starts at zero. `stride` is in bytes.
    ComputeBuffer(int count, int stride);

    PROPERTY int count() const { return _count; }
    PROPERTY int stride() const { return int(_contents.size()) / _count; }

    /// Replaces the contents, and zeroes what the data leaves over. Throws when it does not fit.
    void SetData(ByteView data);
    /// Waits for the device.
    Bytes GetData();

    NO_SCRIPT ByteView contents() const { return _contents; }
    NO_SCRIPT GpuSlot& gpu() const { return _gpu; }

private:
    void OnDestroy() override { _gpu.Free(); }

    int _count;
    Bytes _contents;
    mutable GpuSlot _gpu;
};

} // namespace Vesk
