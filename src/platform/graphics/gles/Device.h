#pragma once

#include "platform/graphics/ComputeBuffer.h"
#include "platform/graphics/ComputeShader.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/math/Rect.h"

namespace Vesk {

/// What draws go to: the colour of up to two textures and the depth buffer of one. Each may be none.
struct TargetSet {
    TargetSet() = default;
    TargetSet(const Ref<RenderTexture>& texture) : color(texture), depth(texture) {}

    /// All of it, in pixels.
    Rect area() const { return color ? Rect(0, 0, float(color->width()), float(color->height())) : Rect(); }

    Ref<RenderTexture> color;
    Ref<RenderTexture> secondColor;
    Ref<RenderTexture> depth;
};

/// One pass over one sub-mesh.
struct DrawCall {
    const Mesh& mesh;
    int subMesh;
    const Matrix4x4& matrix;
    /// The material's own, unless a camera replaces it.
    const Shader& shader;
    int pass;
    const Material& material;
    const ShaderValues* values = nullptr;
    const ComputeBuffer* arguments = nullptr;
    bool invertsCulling = false;
    bool ignoresDepth = false;
};

/// OpenGL ES 3.1, for the rest of the drawing layer. It belongs to the main thread. Whatever needs the driver opens the
/// device, and throws when there is none.
class Device {
public:
    struct Statistics {
        int liveObjects = 0;
        int64_t objectsCreated = 0;
        int64_t programsCompiled = 0;
        int64_t drawCalls = 0;
    };

    struct Capabilities {
        std::string name;
        bool floatTargets = false;
        bool floatFiltering = false;
        bool storageBuffersInDraws = false;
        int mostThreadsInGroup = 0;
        int mostSamples = 1;
        bool isLinear = false;
    };

    /// Uses the window's context if there is one, and otherwise makes one that needs no display.
    static void Open();
    static bool IsOpen();
    static const Capabilities& capabilities();
    static Statistics& statistics();
    static bool Supports(RenderTextureFormat format);

    /// Makes the storage now.
    static void Create(const RenderTexture& texture);

    /// While the colour target is none or destroyed, nothing is drawn.
    static void SetTarget(const TargetSet& target, Rect viewport);
    static const TargetSet& target();
    static Rect viewport();

    /// Within the viewport. A second colour target is cleared to zero.
    static void Clear(bool depth, bool color, Color background);
    static void Draw(const DrawCall& call);
    static void Dispatch(const ComputeShader& shader, int kernel, std::array<int, 3> groups);

    /// Row by row from the bottom, as they are stored.
    static std::vector<Color> ReadPixels(const RenderTexture& texture);
    /// Whether the texture keeps floats, which `ReadPixels32` would clamp.
    static bool HoldsFloats(const RenderTexture& texture);
    /// The same rows as 4 bytes a pixel, red first, into `pixels`, which holds exactly that many.
    static void ReadPixels32(const RenderTexture& texture, std::span<uint8_t> pixels);
    static Bytes ReadBuffer(const ComputeBuffer& buffer);
    /// Stretches the texture over the window's back buffer.
    static void CopyToWindow(const RenderTexture& texture, int width, int height);

    /// Throws when the driver has refused a call since the last check.
    static void CheckErrors();
};

} // namespace Vesk
