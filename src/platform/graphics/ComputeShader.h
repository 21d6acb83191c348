#pragma once

#include "platform/graphics/ShaderValues.h"

namespace Vesk {

/// GLSL functions that run over a grid of threads; docs/content.md has the format of a ".compute" file.
class SCRIPT_CLASS("Stage") ComputeShader final : public Asset {
public:
    struct Kernel {
        std::string name;
        std::array<int, 3> groupSize;
    };

    /// Throws DataError when the description is wrong.
    NO_SCRIPT explicit ComputeShader(std::string_view text);

    /// Throws for an unknown name.
    int FindKernel(std::string_view name) const;
    NO_SCRIPT const Kernel& kernel(int index) const { return At(_kernels, index); }

    NO_SCRIPT const std::string& source() const { return _source; }
    NO_SCRIPT GpuSlot& gpu() const { return _gpu; }

    /// What its kernels see, ahead of the globals.
    NO_SCRIPT ShaderValues values;

private:
    void OnDestroy() override { _gpu.Free(); }

    std::vector<Kernel> _kernels;
    std::string _source;
    mutable GpuSlot _gpu;
};

} // namespace Vesk
