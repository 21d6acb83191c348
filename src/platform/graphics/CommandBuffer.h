#pragma once

#include "platform/graphics/Commands.h"

namespace Vesk {

/// A list of drawing commands that runs at an event of a camera or light, in every frame until it is emptied, or at
/// once through Graphics. Property blocks are copied when a draw is recorded; materials and globals are read when it
/// runs. A draw with something destroyed, or with a pass that its shader lacks, is skipped. Emptying keeps the memory.
class CommandBuffer final : public Object {
public:
    static constexpr int AllPasses = -1;

    explicit CommandBuffer(std::string name = {}) : name(std::move(name)) {}

    void Clear();

    void SetGlobalFloat(int id, float value) { RecordGlobals().SetFloat(id, value); }
    void SetGlobalVector(int id, Vector4 value) { RecordGlobals().SetVector(id, value); }
    void SetGlobalVectorArray(int id, std::span<const Vector4> values) { RecordGlobals().SetVectors(id, values); }
    void SetGlobalColor(int id, Color value) { RecordGlobals().SetColor(id, value); }
    void SetGlobalMatrix(int id, const Matrix4x4& value) { RecordGlobals().SetMatrix(id, value); }
    /// Depth can be read only from a texture of the format Depth, a shadow map included, and is never compared.
    void SetGlobalTexture(int id, const RenderTargetId& texture) { Add(Commands::SetGlobalTexture{id, texture}); }
    void EnableShaderKeyword(std::string_view name) { Add(Commands::SetKeyword{Shader::PropertyToID(name), true}); }
    void DisableShaderKeyword(std::string_view name) { Add(Commands::SetKeyword{Shader::PropertyToID(name), false}); }

    /// A temporary is also the global texture of its id. It lives until it is released, or else until the camera ends.
    void GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor, FilterMode filter = FilterMode::Point);
    void GetTemporaryRT(int id, int width, int height, int depthBits = 0, FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default);
    void ReleaseTemporaryRT(int id) { Add(Commands::ReleaseTemporary{id}); }

    /// These reset the viewport. The camera's target is restored after the buffer.
    void SetRenderTarget(const RenderTargetId& color, LoadAction load = LoadAction::Load);
    void SetRenderTarget(const RenderTargetId& color, const RenderTargetId& depth, LoadAction load = LoadAction::Load);
    /// Throws unless there are one or two colours.
    void SetRenderTargets(std::span<const RenderTargetId> colors, const RenderTargetId& depth);
    void SetViewport(Rect pixels) { Add(Commands::SetViewport{pixels}); }
    /// The stencil is cleared with the depth.
    void ClearRenderTarget(bool depth, bool color, Color background) { Add(Commands::Clear{depth, color, background}); }

    void DrawMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, const Ref<Material>& material, int subMesh = 0,
                  int pass = AllPasses, const Ref<MaterialPropertyBlock>& block = nullptr);
    void DrawMeshInstancedIndirect(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material, int pass,
                                   const Ref<ComputeBuffer>& arguments,
                                   const Ref<MaterialPropertyBlock>& block = nullptr);
    /// The renderer may be disabled. Only a buffer that runs in a camera's rendering can draw one.
    void DrawRenderer(const Ref<Renderer>& renderer, const Ref<Material>& material, int subMesh = 0,
                      int pass = AllPasses);
    /// Covers the destination, which stays the target, with the source as "_MainTex". Without a material it copies.
    void Blit(const RenderTargetId& source, const RenderTargetId& destination, const Ref<Material>& material = nullptr,
              int pass = AllPasses);

    /// Lasts until it is set again.
    void SetInvertCulling(bool isInverted) { Add(Commands::InvertCulling{isInverted}); }
    /// Kept for whoever inspects the buffer: shadow maps are always read as raw depth.
    void SetShadowSamplingMode(const RenderTargetId& shadowMap, ShadowSamplingMode mode) {
        Add(Commands::SetShadowSamplingMode{shadowMap, mode});
    }
    /// Labels for whoever inspects the buffer.
    void BeginSample(std::string_view label) { Add(Commands::Sample{Shader::PropertyToID(label), true}); }
    void EndSample(std::string_view label) { Add(Commands::Sample{Shader::PropertyToID(label), false}); }

    /// These hold for all kernels of the shader.
    void SetComputeBufferParam(const Ref<ComputeShader>& shader, int id, const Ref<ComputeBuffer>& buffer);
    void SetComputeVectorParam(const Ref<ComputeShader>& shader, int id, Vector4 value);
    void SetComputeTextureParam(const Ref<ComputeShader>& shader, int id, const RenderTargetId& texture);
    void DispatchCompute(const Ref<ComputeShader>& shader, int kernel, int groupsX, int groupsY, int groupsZ);

    const std::vector<Command>& commands() const { return _commands; }
    /// Null for -1.
    const ShaderValues* ValuesAt(int index) const { return index < 0 ? nullptr : &_values[index]; }

    std::string name;

private:
    template <class T>
    void Add(T command) {
        _commands.emplace_back(std::move(command));
    }

    /// Gives the index of an empty set of values.
    int TakeValues();
    int Copy(const Ref<MaterialPropertyBlock>& block);
    ShaderValues& RecordGlobals();
    ShaderValues& RecordComputeValues(const Ref<ComputeShader>& shader);

    std::vector<Command> _commands;
    std::vector<ShaderValues> _values;
    int _valuesInUse = 0;
};

} // namespace Vesk
