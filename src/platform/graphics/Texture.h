#pragma once

#include "platform/graphics/GpuResource.h"
#include "platform/math/Vector2.h"
#include "platform/scene/Asset.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") FilterMode { Point, Bilinear, Trilinear };
enum class SCRIPT_CLASS("Stage") TextureWrapMode { Repeat, Clamp, Mirror };

/// A picture that shaders sample. Texture coordinates and rows start at the bottom left.
class SCRIPT_CLASS("Stage") Texture : public Asset {
public:
    /// The longest side that a texture may have.
    static constexpr int MaxSize = 8192;

    PROPERTY int width() const { return _width; }
    PROPERTY int height() const { return _height; }
    PROPERTY Vector2 texelSize() const { return {1.0f / float(_width), 1.0f / float(_height)}; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    NO_SCRIPT GpuSlot& gpu() const { return _gpu; }

protected:
    /// These throw ArgumentError for a side outside 1 to `MaxSize`.
    Texture(int width, int height) { SetSize(width, height); }
    void SetSize(int width, int height);

    void OnDestroy() override { _gpu.Free(); }

private:
    int _width = 1;
    int _height = 1;
    mutable GpuSlot _gpu;
};

} // namespace Vesk
