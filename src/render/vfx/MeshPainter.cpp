/*
 * Draws a mesh's points, edges, colours and normals over its renderer on each gizmo event, from
 * compute buffers bound to one material. RecaculatePaintMeshBuffer sizes the buffers and
 * SetPaintMeshBuffer fills them, so the first has to run before the second, and again once the
 * mesh outgrows them. OnEnable subscribes to the event and creates the command buffer; OnDisable
 * undoes both and destroys the material and the buffers. The cube and line meshes are built on
 * first use and shared by all painters.
 */
#include "render/vfx/MeshPainter.h"

#include "core/scene/ShaderUtils.h"
#include "platform/graphics/Gizmos.h"
#include "platform/graphics/Graphics.h"

#include <cstring>

namespace Vesk {

namespace {

// Copies raw memory, so T has to be trivially copyable and laid out as the shader reads it.
template <class T>
Bytes AsBytes(const std::vector<T>& values) {
    Bytes bytes(values.size() * sizeof(T));
    // An empty vector may return a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (!values.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

/// Room for at least one entry, since a buffer cannot be empty; a mesh without colours or normals uploads none.
Ref<ComputeBuffer> MakeBuffer(size_t count, int stride) {
    return New<ComputeBuffer>(std::max<int>(int(count), 1), stride);
}

// Five 32-bit integers, which fill the 20-byte stride of the argument buffers: indices per
// instance, instances, then zero for the start index, base vertex and start instance.
Bytes Arguments(int indexCount, int instanceCount) {
    return AsBytes(std::vector<int32_t>{indexCount, instanceCount, 0, 0, 0});
}

} // namespace

const Ref<Mesh>& MeshPainter::meshPoint() {
    static const Ref<Mesh> cube = [] {
        // Four corners for each face, so every face has its own normal.
        Ref<Mesh> mesh = New<Mesh>();
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        std::vector<int> indices;
        const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis)
            for (const float side : {1.0f, -1.0f}) {
                const Vector3 normal = axes[axis] * side;
                // For axis 0 and side 1, u is (0, 0.5, 0) and v is (0, 0, 0.5), so the first
                // corner lands at (0.5, -0.5, -0.5). Multiplying v by the side reverses the corner
                // order, so both faces of an axis wind the same way relative to their normals.
                const Vector3 u = axes[(axis + 1) % 3] * 0.5f;
                const Vector3 v = axes[(axis + 2) % 3] * 0.5f * side;
                const int first = int(vertices.size());
                for (const Vector3 corner : {-u - v, -u + v, u + v, u - v}) {
                    vertices.push_back(normal * 0.5f + corner);
                    normals.push_back(normal);
                }
                indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
            }
        mesh->setVertices(vertices);
        mesh->setNormals(normals);
        mesh->setTriangles(indices);
        mesh->setName("MeshPainter-Point");
        return mesh;
    }();
    return cube;
}

const Ref<Mesh>& MeshPainter::meshVector() {
    static const Ref<Mesh> line = [] {
        Ref<Mesh> mesh = New<Mesh>();
        // Both ends lie at the origin, so the mesh has no length of its own; only the texture
        // coordinates, 0 and 1, tell the ends apart.
        mesh->setVertices({{0, 0, 0}, {0, 0, 0}});
        mesh->setUv({{0, 0}, {1, 1}});
        mesh->SetIndices({0, 1}, MeshTopology::Lines, 0);
        mesh->setName("MeshPainter-Vector");
        return mesh;
    }();
    return line;
}

// Returns null while the shader cannot be found and looks again on the next call; DrawOverlay then
// skips its draws.
Ref<Material> MeshPainter::matVisualizer() {
    if (!_matVisualizer) {
        const Ref<Shader> shader = ShaderUtils::Find(kShaderName);
        _matVisualizer = shader ? New<Material>(shader) : nullptr;
        if (_matVisualizer)
            _matVisualizer->setName("Visualizer-Mat");
    }
    return _matVisualizer;
}

Ref<PainSettings> MeshPainter::paintSettings() {
    if (!_paintSettings)
        _paintSettings = New<PainSettings>();
    return _paintSettings;
}

// Goes through the addresses of the fields so that each one is nulled, which makes repeated calls
// harmless and lets a null point buffer mean that nothing is prepared.
void MeshPainter::ReleaseBuffers() {
    for (Ref<ComputeBuffer>* buffer : {&_computeBufferPointColor, &_computeBufferPoint, &_computeBufferNormal,
                                       &_computeBufferAvgPoint, &_computeBufferArgVectors}) {
        if (*buffer)
            DestroyImmediate(*buffer);
        *buffer = nullptr;
    }
}

void MeshPainter::RecaculatePaintMeshBuffer(const Ref<Mesh>& mesh, const Ref<MeshRenderer>& renderer) {
    // Read before anything changes, so that a missing mesh leaves the renderer shown so far and its buffers.
    const size_t colors = mesh->colors().size();
    const size_t vertices = mesh->vertices().size();
    const size_t normals = mesh->normals().size();
    _painedMeshRenderer = renderer;
    ReleaseBuffers();
    // Strides are in bytes: four floats for a colour, three for a position or normal. Nothing is
    // uploaded here.
    _computeBufferPointColor = MakeBuffer(colors, 16);
    _computeBufferPoint = MakeBuffer(vertices, 12);
    _computeBufferNormal = MakeBuffer(normals, 12);
    _computeBufferAvgPoint = New<ComputeBuffer>(1, 20);
    _computeBufferArgVectors = New<ComputeBuffer>(1, 20);
}

void MeshPainter::SetPaintMeshBuffer(const Ref<Mesh>& mesh) {
    if (!_computeBufferPoint)
        return;
    // All are checked before any is written, so that a mesh that grew since leaves the overlay as it was.
    const auto fits = [](const Ref<ComputeBuffer>& buffer, size_t count) { return count <= size_t(buffer->count()); };
    // A smaller mesh passes too: its data fills the front of the buffers, and the instance count
    // below keeps the draws to its own vertices.
    if (!fits(_computeBufferPointColor, mesh->colors().size()) || !fits(_computeBufferPoint, mesh->vertices().size()) ||
        !fits(_computeBufferNormal, mesh->normals().size()))
        throw ArgumentError("The mesh has more vertices, colours or normals than the painter's buffers were made for; "
                            "recalculate them first");
    _computeBufferPointColor->SetData(AsBytes(mesh->colors()));
    _computeBufferPoint->SetData(AsBytes(mesh->vertices()));
    _computeBufferNormal->SetData(AsBytes(mesh->normals()));
    // One instance for each vertex: with 500 vertices the cube's arguments are 36, 500, 0, 0, 0
    // and the line's 2, 500, 0, 0, 0.
    _computeBufferAvgPoint->SetData(Arguments(int(meshPoint()->GetIndices(0).size()), mesh->vertexCount()));
    _computeBufferArgVectors->SetData(Arguments(int(meshVector()->GetIndices(0).size()), mesh->vertexCount()));
}

void MeshPainter::OnEnable() {
    // Buffers made before enabling are dropped, so they have to be recalculated and filled
    // afterwards.
    ReleaseBuffers();
    _drawCommand = New<CommandBuffer>("MeshEdit");
    Gizmos::onDrawGizmos += {this, &MeshPainter::OnDrawGizmos};
}

void MeshPainter::OnDisable() {
    Gizmos::onDrawGizmos -= {this, &MeshPainter::OnDrawGizmos};
    if (_matVisualizer)
        DestroyImmediate(_matVisualizer);
    _matVisualizer = nullptr;
    ReleaseBuffers();
    // DrawOverlay tests this, so a callback that disables the painter also cancels the draw that
    // would follow it.
    _drawCommand = nullptr;
}

void MeshPainter::OnDrawGizmos() {
    // The callback may disable this painter, or replace itself. Its error reaches the caller once the overlay is
    // drawn, so that a failing tool does not hide the mesh.
    const Ref self(this);
    // The extra reference keeps the painter alive if the callback drops the last other one.
    std::exception_ptr error;
    if (const Delegate<void()> callback = onDrawGizmos) {
        try {
            callback();
        } catch (const std::exception&) {
            error = std::current_exception();
        }
    }
    DrawOverlay();
    if (error)
        std::rethrow_exception(error);
}

void MeshPainter::DrawOverlay() {
    if (!_drawCommand)
        return;
    // The command buffer is reused, so the previous draw's commands would otherwise pile up.
    _drawCommand->Clear();
    const Ref<Material> material = matVisualizer();
    if (_painedMeshRenderer && material && _computeBufferPoint) {
        const PainSettings& settings = *paintSettings();
        // The instanced draws take no transform, so the shader needs the renderer's matrix to
        // place the mesh's local points.
        material->SetMatrix("_MaxtirTrans", _painedMeshRenderer->transform()->localToWorldMatrix());
        material->SetBuffer("_PointColors", _computeBufferPointColor);
        material->SetBuffer("_Points", _computeBufferPoint);
        material->SetBuffer("_Normals", _computeBufferNormal);
        material->SetColor("_VertexColor", settings.vertexColor);
        material->SetColor("_EdgeColor", settings.edgeColor);
        material->SetColor("_NormalColor", settings.normalColor);
        material->SetFloat("_EdgeSize", settings.edgeSize);
        material->SetFloat("_NormalLength", settings.normalLength);
        // The last number here, and the one after the material in the instanced draws, is the
        // shader pass, so these have to match the order of passes in the shader. Only submesh 0 is
        // drawn.
        if (settings.surfaceInVetexColor)
            _drawCommand->DrawRenderer(_painedMeshRenderer, material, 0, 0);
        if (settings.showEdge)
            _drawCommand->DrawRenderer(_painedMeshRenderer, material, 0, 3);
        // Coloured points win over plain ones, as both would draw the same cubes at the same
        // vertices.
        if (settings.showVertexColor)
            _drawCommand->DrawMeshInstancedIndirect(meshPoint(), 0, material, 1, _computeBufferAvgPoint);
        else if (settings.showVertex)
            _drawCommand->DrawMeshInstancedIndirect(meshPoint(), 0, material, 2, _computeBufferAvgPoint);
        if (settings.showNormal)
            _drawCommand->DrawMeshInstancedIndirect(meshVector(), 0, material, 4, _computeBufferArgVectors);
    }
    Graphics::ExecuteCommandBuffer(*_drawCommand);
}

} // namespace Vesk
