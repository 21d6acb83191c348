#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/gles/Device.h"

namespace Vesk {

/// Carries out commands and draw lists for one camera's rendering, or for one immediate call. When it ends, it releases
/// the temporaries that are left and restores the target that it found.
class CommandRunner {
public:
    /// `home` is what commands mean by the camera's target. The camera may be none.
    CommandRunner(TargetSet home, Rect viewport, Ref<Camera> camera = nullptr);
    CommandRunner(const CommandRunner&) = delete;
    ~CommandRunner();

    void BindHome() const { Device::SetTarget(_home, _viewport); }

    /// Starts on the current target and returns to it. An error is logged, and ends the buffer.
    void Run(const CommandBuffer& buffer);

    /// Draws an item with one pass of a shader, or all that are not for depth only.
    static void Draw(const DrawItem& item, const Shader& shader, int pass, bool ignoresDepth = false,
                     const ComputeBuffer* arguments = nullptr);

    /// Sets the globals through which shaders see a view.
    static void SetView(const Matrix4x4& view, const Matrix4x4& projection);

    void Execute(const Commands::Blit& command);

private:
    void Execute(const Commands::SetGlobals& command);
    void Execute(const Commands::SetGlobalTexture& command);
    void Execute(const Commands::SetKeyword& command);
    void Execute(const Commands::GetTemporary& command);
    void Execute(const Commands::ReleaseTemporary& command);
    void Execute(const Commands::SetTarget& command);
    void Execute(const Commands::SetViewport& command);
    void Execute(const Commands::Clear& command);
    void Execute(const Commands::DrawMesh& command);
    void Execute(const Commands::DrawRenderer& command);
    void Execute(const Commands::InvertCulling& command);
    void Execute(const Commands::SetShadowSamplingMode& command) {}
    void Execute(const Commands::Sample& command) {}
    void Execute(const Commands::SetComputeValues& command);
    void Execute(const Commands::SetComputeTexture& command);
    void Execute(const Commands::Dispatch& command);

    Ref<Texture> SourceOf(const RenderTargetId& id) const;
    TargetSet DestinationOf(const RenderTargetId& id) const;

    TargetSet _home;
    Rect _viewport;
    Ref<Camera> _camera;
    TargetSet _outerTarget = Device::target();
    Rect _outerViewport = Device::viewport();
    const CommandBuffer* _buffer = nullptr;
};

} // namespace Vesk
