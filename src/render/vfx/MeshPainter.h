#pragma once

#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/ComputeBuffer.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// What the vertex-colour painter overlays.
class SCRIPT_CLASS("Brenn.ForEditor") PainSettings final : public Object {
public:
    Color vertexColor{0, 1, 0, 1};
    Color edgeColor{0, 0, 0, 1};
    float edgeSize = 1;
    Color normalColor{1, 0.9215686f, 0.0156863f, 1};
    float normalLength = 1;
    bool surfaceInVetexColor = false;
    /// Markers tinted by the vertex colours, else in `vertexColor` while `showVertex`.
    bool showVertexColor = false;
    bool showVertex = true;
    bool showEdge = true;
    bool showNormal = true;
};

/// Overlays one mesh renderer, when gizmos are drawn, with its surface in vertex colours, its edges, a cube at each
/// vertex and a line along each normal. The markers are two instanced draws over buffers that stay on the device.
class SCRIPT_CLASS("Brenn.ForEditor") MeshPainter final : public Component {
public:
    NO_SCRIPT static constexpr const char* kShaderName = "Hidden/Editor/UltraRenderPipeline/Visualizer";

    MeshPainter() { SkipFrameCalls(); }

    Delegate<void()> onDrawGizmos;

    PATCHABLE PROPERTY Ref<Material> matVisualizer();
    PATCHABLE PROPERTY Ref<PainSettings> paintSettings();
    PROPERTY void setPaintSettings(const Ref<PainSettings>& settings) { _paintSettings = settings; }

    /// Shows this renderer, with buffers sized for the mesh.
    PATCHABLE void RecaculatePaintMeshBuffer(const Ref<Mesh>& mesh, const Ref<MeshRenderer>& renderer);
    /// Uploads the mesh's colours, vertices and normals.
    PATCHABLE void SetPaintMeshBuffer(const Ref<Mesh>& mesh);
    void CleanPaintMesh() { _painedMeshRenderer = nullptr; }
    /// Records and runs the overlay.
    PATCHABLE void OnDrawGizmos();

    NO_SCRIPT const Ref<CommandBuffer>& drawCommand() const { return _drawCommand; }
    NO_SCRIPT static const Ref<Mesh>& meshPoint();
    NO_SCRIPT static const Ref<Mesh>& meshVector();

private:
    void OnEnable() override;
    void OnDisable() override;
    void ReleaseBuffers();
    void DrawOverlay();

    Ref<Material> _matVisualizer;
    Ref<PainSettings> _paintSettings;
    Ref<MeshRenderer> _painedMeshRenderer;
    Ref<CommandBuffer> _drawCommand;
    Ref<ComputeBuffer> _computeBufferPointColor;
    Ref<ComputeBuffer> _computeBufferPoint;
    Ref<ComputeBuffer> _computeBufferNormal;
    Ref<ComputeBuffer> _computeBufferAvgPoint;
    Ref<ComputeBuffer> _computeBufferArgVectors;
};

} // namespace Vesk
