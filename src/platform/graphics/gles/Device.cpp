/*
 * Carries out the device's drawing, clearing, computing and reading back. SetTarget only records
 * the target and viewport; the shared framebuffer is brought up to date by the next Clear or Draw
 * through BindTarget. A draw makes the target's storage, finds its program, lets that bind
 * textures, buffers and uniforms, and only then binds the target, sets the pass's state and draws
 * the mesh. Reading back goes through the texture's own storage and leaves the recorded target as
 * it is.
 */
#include "platform/graphics/gles/Device.h"

#include "platform/graphics/gles/GlBuffers.h"
#include "platform/graphics/gles/GlProgram.h"
#include "platform/graphics/gles/GlTexture.h"

#include <GLES3/gl31.h>

namespace Vesk {
namespace {

using namespace Gles;

// By the values of BlendMode, BlendOp, CompareFunction and StencilOp.
constexpr GLenum BlendFactors[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_DST_COLOR,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_SRC_ALPHA_SATURATE,
                                   GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum BlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
// GL_ALWAYS stands at both ends, so the value 0 lets everything pass just as the last value does.
constexpr GLenum Comparisons[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum StencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                        GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

TargetSet currentTarget;
Rect currentViewport;
// Whether the last full bind enabled the second output. BindTarget compares against it to see if
// the framebuffer still fits.
bool drawsSecondColor = false;
GlName framebuffer(GlName::Kind::Framebuffer);

// Values can come from material properties, so they are clamped instead of trusted as an index: of
// the five blend equations, 7 picks the last and -3 the first.
GLenum Pick(std::span<const GLenum> table, int value) {
    return table[std::clamp(value, 0, int(table.size()) - 1)];
}

void Switch(GLenum feature, bool isOn) {
    isOn ? glEnable(feature) : glDisable(feature);
}

// Looking up the storage also makes it if needed, which Draw relies on when it ignores the result.
// No texture gives null.
GlTexture* StorageOf(const Ref<RenderTexture>& texture) {
    return texture ? &GlTexture::Of(*texture) : nullptr;
}

/// Readies the current target for drawing. What has another sample count than the colour cannot be attached with it.
void BindTarget(bool withSecondColor) {
    GlTexture& color = GlTexture::Of(*currentTarget.color);
    GlTexture* second = StorageOf(currentTarget.secondColor);
    GlTexture* depth = StorageOf(currentTarget.depth);
    // The marks come before the early return, because a draw writes to the textures even when the
    // attachments stay as they are.
    color.MarkDrawn();
    if (second)
        second->MarkDrawn();
    withSecondColor &= second != nullptr;
    // The exchange runs first and clears the flag whichever way the comparison goes. SetTarget
    // raises it for a new viewport too, as the viewport and scissor are set only further down.
    if (!std::exchange(GlTexture::attachmentsChanged, false) && withSecondColor == drawsSecondColor)
        return;

    // One framebuffer serves all targets, so the second colour and the depth of the previous
    // target are detached before the new ones go in. Naming renderbuffer 0 detaches a texture as
    // well.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.Get());
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    color.AttachColor(0);
    if (second && second->samples() == color.samples())
        second->AttachColor(1);
    if (depth && depth->samples() == color.samples())
        depth->AttachDepth();

    constexpr GLenum Outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A program that does not write the second output would leave undefined values there, so that
    // output is enabled only for programs that write it and for clears.
    drawsSecondColor = withSecondColor;
    glDrawBuffers(withSecondColor ? 2 : 1, Outputs);

    // The scissor gets the same box as the viewport, which is what keeps a clear inside it.
    // Negative sizes become 0, since GL refuses them.
    const int x = Mathf::RoundToInt(currentViewport.x);
    const int y = Mathf::RoundToInt(currentViewport.y);
    const int width = std::max(Mathf::RoundToInt(currentViewport.width), 0);
    const int height = std::max(Mathf::RoundToInt(currentViewport.height), 0);
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
}

// The sign of the determinant of the upper 3 by 3 part. A scale of (-1, 1, 1) gives -1 and
// mirrors; (-1, -1, 1) gives 1 and is only a rotation.
bool Mirrors(const Matrix4x4& m) {
    return Vector3::Dot(Vector3::Cross(m.columns[0].xyz(), m.columns[1].xyz()), m.columns[2].xyz()) < 0;
}

// Sets all of the pass's state for each draw, so that nothing depends on what the previous draw
// left behind.
void ApplyState(const ShaderPass& pass, const ValueChain& values, const DrawCall& call) {
    // A state is either a constant of the pass or names a property. The property wins when the
    // chain holds a number for it, and the constant serves when it does not.
    const auto get = [&](ShaderPass::State state) {
        const auto numbers = state.property ? values.FindNumbers(state.property) : std::span<const float>();
        return numbers.empty() ? state.value : Mathf::ToInt(numbers[0]);
    };
    // A negative value means that no factor was given. With srcBlend 5 and srcBlendAlpha -1, both
    // the colour and the alpha use GL_SRC_ALPHA.
    const auto factor = [&](ShaderPass::State state, GLenum fallback) {
        return get(state) < 0 ? fallback : Pick(BlendFactors, get(state));
    };

    const GLenum source = factor(pass.srcBlend, GL_ONE);
    const GLenum destination = factor(pass.dstBlend, GL_ZERO);
    const GLenum sourceAlpha = factor(pass.srcBlendAlpha, source);
    const GLenum destinationAlpha = factor(pass.dstBlendAlpha, destination);
    const GLenum equation = Pick(BlendEquations, get(pass.blendOp));
    // One, zero and add would write the source unchanged, so blending is switched off for them.
    Switch(GL_BLEND, source != GL_ONE || destination != GL_ZERO || sourceAlpha != GL_ONE ||
                         destinationAlpha != GL_ZERO || equation != GL_FUNC_ADD);
    glBlendFuncSeparate(source, destination, sourceAlpha, destinationAlpha);
    glBlendEquation(equation);
    const int mask = get(pass.colorMask);
    // Red is the highest of the four bits and alpha the lowest: 14 writes the colours and keeps
    // the alpha.
    glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);

    // With the depth test off GL writes no depth either, whatever zWrite says.
    Switch(GL_DEPTH_TEST, !call.ignoresDepth);
    glDepthFunc(Pick(Comparisons, get(pass.zTest)));
    glDepthMask(get(pass.zWrite) != 0);

    Switch(GL_CULL_FACE, get(pass.cull) != int(CullMode::Off));
    glCullFace(get(pass.cull) == int(CullMode::Front) ? GL_FRONT : GL_BACK);
    // Clockwise triangles face front. A mirroring matrix turns the winding round, and so does
    // invertsCulling, so the two together cancel out.
    glFrontFace(call.invertsCulling != Mirrors(call.matrix) ? GL_CCW : GL_CW);

    Switch(GL_STENCIL_TEST, get(pass.stencilComp) != int(CompareFunction::Disabled));
    glStencilFunc(Pick(Comparisons, get(pass.stencilComp)), get(pass.stencilRef), get(pass.stencilReadMask));
    glStencilOp(GL_KEEP, GL_KEEP, Pick(StencilOperations, get(pass.stencilPass)));
    glStencilMask(get(pass.stencilWriteMask));
}

} // namespace

void Device::Create(const RenderTexture& texture) {
    GlTexture::Of(texture);
}

void Device::SetTarget(const TargetSet& target, Rect viewport) {
    currentTarget = target;
    currentViewport = viewport;
    GlTexture::attachmentsChanged = true;
}

const TargetSet& Device::target() {
    return currentTarget;
}

Rect Device::viewport() {
    return currentViewport;
}

void Device::Clear(bool depth, bool color, Color background) {
    if (!currentTarget.color)
        return;
    // Asks for the second output so that it is cleared as well. Without a second texture the
    // output stays off, and the clear of buffer 1 has no effect.
    BindTarget(true);
    if (color) {
        const Color stored = capabilities().isLinear ? background.linear() : background;
        // Write masks hold back clears too, and the last draw may have left some closed. The same
        // goes for depth and stencil below.
        glColorMask(true, true, true, true);
        glClearBufferfv(GL_COLOR, 0, std::bit_cast<std::array<float, 4>>(stored).data());
        glClearBufferfv(GL_COLOR, 1, std::array<float, 4>().data());
    }
    if (depth) {
        glDepthMask(true);
        glStencilMask(0xFF);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

// The steps depend on their order: finding and using the program may upload or copy textures,
// which can disturb the bindings, so the target is bound after it. A pass out of range draws
// nothing.
void Device::Draw(const DrawCall& call) {
    if (!currentTarget.color || call.pass < 0 || call.pass >= call.shader.passCount())
        return;
    const ShaderValues* ownDefaults = call.material.shader ? &call.material.shader->defaults() : nullptr;
    // The first set that holds a value wins: the call's, then the material's, then the defaults of
    // the material's own shader, and last those of the shader drawn with, which differs when a
    // replacement is in use.
    const ValueChain values{call.values, &call.material.values(), ownDefaults, &call.shader.defaults()};

    // Making the target's storage would disturb the textures once they are bound.
    for (const Ref<RenderTexture>* texture : {&currentTarget.color, &currentTarget.secondColor, &currentTarget.depth})
        StorageOf(*texture);
    GlProgram* program = GlProgram::For(call.shader, call.pass, call.material);
    // Use fails when a storage buffer is missing or the main texture was destroyed, and the draw
    // is then skipped without an error.
    if (!program || !program->Use(values, call.matrix))
        return;
    BindTarget(program->writesSecondColor());
    ApplyState(call.shader.passes()[call.pass], values, call);
    GlMesh::Of(call.mesh).Draw(call.subMesh, call.arguments);
}

void Device::Dispatch(const ComputeShader& shader, int kernel, std::array<int, 3> groups) {
    GlProgram* program = GlProgram::For(shader, kernel);
    // A kernel that did not compile, a group count below 1 or a missing buffer leaves everything
    // undone. Compute shaders have no object, hence the identity matrix.
    if (!program || std::ranges::min(groups) < 1 || !program->Use({&shader.values}, Matrix4x4::identity()))
        return;
    glDispatchCompute(groups[0], groups[1], groups[2]);
    // Without the barrier, later draws, reads and mappings might not see what the shader wrote.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

std::vector<Color> Device::ReadPixels(const RenderTexture& texture) {
    GlTexture& storage = GlTexture::Of(texture);
    // Widening the width first keeps the product from overflowing an int.
    std::vector<Color> colors(size_t(texture.width()) * texture.height());
    storage.Read([&] {
        // OpenGL ES reads float storage as floats and normalised storage as bytes, so the second
        // kind goes through Color32 and is converted.
        if (storage.isFloat())
            return glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_FLOAT, colors.data());
        std::vector<Color32> bytes(colors.size());
        glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::ranges::transform(bytes, colors.begin(), &Color32::ToColor);
    });
    return colors;
}

bool Device::HoldsFloats(const RenderTexture& texture) {
    return GlTexture::Of(texture).isFloat();
}

void Device::ReadPixels32(const RenderTexture& texture, std::span<uint8_t> pixels) {
    // glReadPixels is not told how much room there is, so the size must match beforehand: a 4 by 2
    // texture needs exactly 32 bytes.
    if (pixels.size() != size_t(texture.width()) * texture.height() * sizeof(Color32))
        throw ArgumentError("The pixels to read do not fit the texture");
    GlTexture::Of(texture).Read(
        [&] { glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()); });
}

Bytes Device::ReadBuffer(const ComputeBuffer& buffer) {
    const auto size = std::ssize(buffer.contents());
    // Fetching the name first uploads contents that have changed, so the mapping shows those or
    // what shaders have written since.
    glBindBuffer(GL_COPY_READ_BUFFER, GlBuffer::Of(buffer));
    const auto* mapped = static_cast<const uint8_t*>(glMapBufferRange(GL_COPY_READ_BUFFER, 0, size, GL_MAP_READ_BIT));
    if (!mapped)
        throw Error("The compute buffer cannot be read");
    Bytes contents(mapped, mapped + size);
    glUnmapBuffer(GL_COPY_READ_BUFFER);
    return contents;
}

void Device::CopyToWindow(const RenderTexture& texture, int width, int height) {
    GlTexture::Of(texture).Read([&] {
        // Framebuffer 0 is the window's back buffer; the callback runs with the texture as the
        // source to read from.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, texture.width(), texture.height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    });
}

} // namespace Vesk
