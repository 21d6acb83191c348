#pragma once

#include "platform/graphics/ComputeBuffer.h"
#include "platform/graphics/ComputeShader.h"
#include "platform/graphics/RenderTargetId.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Renderer.h"
#include "platform/math/Rect.h"

#include <variant>

namespace Vesk {

/// Hints: the old contents are always kept and the new ones stored, since effects draw over what they have discarded.
enum class LoadAction { Load, Clear, DontCare };
enum class StoreAction { Store, DontCare };
/// How shaders read a shadow map. Depth textures are never compared here, so each mode reads the raw depth.
enum class SCRIPT_CLASS("Stage") ShadowSamplingMode { CompareDepths, RawDepth, None };

/// What a CommandBuffer records. `values` is an index into its copies of property blocks, or -1.
namespace Commands {

struct SetGlobals {
    int values;
};
struct SetGlobalTexture {
    int id;
    RenderTargetId texture;
};
struct SetKeyword {
    int id;
    bool isEnabled;
};
struct GetTemporary {
    int id;
    RenderTextureDescriptor descriptor;
    FilterMode filter;
};
struct ReleaseTemporary {
    int id;
};
struct SetTarget {
    RenderTargetId color;
    std::optional<RenderTargetId> secondColor;
    /// Without one, the depth buffer that goes with `color`.
    std::optional<RenderTargetId> depth;
    LoadAction load;
};
struct SetViewport {
    Rect pixels;
};
struct Clear {
    bool depth;
    bool color;
    Color background;
};
struct DrawMesh {
    Ref<Mesh> mesh;
    Matrix4x4 matrix;
    Ref<Material> material;
    int subMesh;
    int pass;
    int values;
    /// For instances.
    Ref<ComputeBuffer> arguments;
};
struct DrawRenderer {
    Ref<Renderer> renderer;
    Ref<Material> material;
    int subMesh;
    int pass;
};
struct Blit {
    RenderTargetId source;
    RenderTargetId destination;
    Ref<Material> material;
    int pass;
};
struct InvertCulling {
    bool isInverted;
};
struct SetShadowSamplingMode {
    RenderTargetId target;
    ShadowSamplingMode mode;
};
struct Sample {
    int nameId;
    bool begins;
};
struct SetComputeValues {
    Ref<ComputeShader> shader;
    int values;
};
struct SetComputeTexture {
    Ref<ComputeShader> shader;
    int id;
    RenderTargetId texture;
};
struct Dispatch {
    Ref<ComputeShader> shader;
    int kernel;
    std::array<int, 3> groups;
};

} // namespace Commands

using Command = std::variant<Commands::SetGlobals, Commands::SetGlobalTexture, Commands::SetKeyword,
                             Commands::GetTemporary, Commands::ReleaseTemporary, Commands::SetTarget,
                             Commands::SetViewport, Commands::Clear, Commands::DrawMesh, Commands::DrawRenderer,
                             Commands::Blit, Commands::InvertCulling, Commands::SetShadowSamplingMode, Commands::Sample,
                             Commands::SetComputeValues, Commands::SetComputeTexture, Commands::Dispatch>;

} // namespace Vesk
