/*
 * Records commands that a CommandRunner carries out later; nothing is drawn here. Commands refer
 * by index to sets of shader values that the buffer keeps beside them, for globals, compute
 * shaders and copied property blocks. The sets are pooled: TakeValues hands them out in order, and
 * Clear takes them all back.
 */
#include "platform/graphics/CommandBuffer.h"

namespace Vesk {

void CommandBuffer::Clear() {
    _commands.clear();
    // Only the sets in use need emptying, and they stay in the vector with their memory. With
    // three in use this clears 2, 1 and 0, so that TakeValues hands out empty sets again.
    while (_valuesInUse > 0)
        _values[--_valuesInUse].Clear();
}

void CommandBuffer::GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor, FilterMode filter) {
    Add(Commands::GetTemporary{id, descriptor, filter});
}

void CommandBuffer::GetTemporaryRT(int id, int width, int height, int depthBits, FilterMode filter,
                                   RenderTextureFormat format) {
    GetTemporaryRT(id, {width, height, format, depthBits}, filter);
}

void CommandBuffer::SetRenderTarget(const RenderTargetId& color, LoadAction load) {
    Add(Commands::SetTarget{.color = color, .load = load});
}

void CommandBuffer::SetRenderTarget(const RenderTargetId& color, const RenderTargetId& depth, LoadAction load) {
    Add(Commands::SetTarget{.color = color, .depth = depth, .load = load});
}

void CommandBuffer::SetRenderTargets(std::span<const RenderTargetId> colors, const RenderTargetId& depth) {
    if (colors.size() == 1)
        return SetRenderTarget(colors[0], depth);
    // None or more than two throw before anything is recorded, so the buffer stays as it was.
    if (colors.size() != 2)
        throw ArgumentError("A draw has one or two colour targets");
    Add(Commands::SetTarget{colors[0], colors[1], depth, LoadAction::Load});
}

void CommandBuffer::DrawMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, const Ref<Material>& material, int subMesh,
                             int pass, const Ref<MaterialPropertyBlock>& block) {
    Add(Commands::DrawMesh{mesh, matrix, material, subMesh, pass, Copy(block)});
}

void CommandBuffer::DrawMeshInstancedIndirect(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                                              int pass, const Ref<ComputeBuffer>& arguments,
                                              const Ref<MaterialPropertyBlock>& block) {
    // Five numbers of four bytes make 20 bytes. The size is checked at recording, where the caller
    // can still catch the error, so the arguments must exist by then.
    if (arguments->contents().size() < 5 * sizeof(uint32_t))
        throw ArgumentError("An indirect draw needs a buffer of five numbers");
    Add(Commands::DrawMesh{mesh, Matrix4x4::identity(), material, subMesh, pass, Copy(block), arguments});
}

void CommandBuffer::DrawRenderer(const Ref<Renderer>& renderer, const Ref<Material>& material, int subMesh, int pass) {
    Add(Commands::DrawRenderer{renderer, material, subMesh, pass});
}

void CommandBuffer::Blit(const RenderTargetId& source, const RenderTargetId& destination, const Ref<Material>& material,
                         int pass) {
    Add(Commands::Blit{source, destination, material, pass});
}

void CommandBuffer::SetComputeBufferParam(const Ref<ComputeShader>& shader, int id, const Ref<ComputeBuffer>& buffer) {
    RecordComputeValues(shader).SetObject(id, buffer);
}

void CommandBuffer::SetComputeVectorParam(const Ref<ComputeShader>& shader, int id, Vector4 value) {
    RecordComputeValues(shader).SetVector(id, value);
}

// Recorded as a command of its own rather than a value, because the id may name a temporary or the
// camera's target, which is known only when the buffer runs.
void CommandBuffer::SetComputeTextureParam(const Ref<ComputeShader>& shader, int id, const RenderTargetId& texture) {
    Add(Commands::SetComputeTexture{shader, id, texture});
}

void CommandBuffer::DispatchCompute(const Ref<ComputeShader>& shader, int kernel, int groupsX, int groupsY,
                                    int groupsZ) {
    Add(Commands::Dispatch{shader, kernel, {groupsX, groupsY, groupsZ}});
}

int CommandBuffer::TakeValues() {
    // Grows only if every set is taken; otherwise a set from before the last Clear is used again.
    if (_valuesInUse == std::ssize(_values))
        _values.emplace_back();
    return _valuesInUse++;
}

int CommandBuffer::Copy(const Ref<MaterialPropertyBlock>& block) {
    if (!block)
        return -1;
    const int index = TakeValues();
    // A snapshot: later changes to the block do not reach the recorded draw. Without a block the
    // index is -1, for which ValuesAt gives null.
    _values[index] = block->values;
    return index;
}

// The reference holds only until the next set is taken, since the vector may then move. Callers
// write their value at once and do not keep it.
ShaderValues& CommandBuffer::RecordGlobals() {
    const int index = TakeValues();
    Add(Commands::SetGlobals{index});
    return _values[index];
}

ShaderValues& CommandBuffer::RecordComputeValues(const Ref<ComputeShader>& shader) {
    const int index = TakeValues();
    Add(Commands::SetComputeValues{shader, index});
    return _values[index];
}

} // namespace Vesk
