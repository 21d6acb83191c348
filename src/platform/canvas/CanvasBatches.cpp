/*
 * Turns the ordered graphics of one sheet into as few meshes as their order allows, and hands
 * these out as draws. Update stamps each visible graphic and compares it with the last stamp at
 * the same place. Only a difference leads to Merge, which fills the shared builder run by run,
 * copies it into a batch and has Describe set the shader values. Both submitting calls just read
 * what the last Update left, and add nothing before the first.
 */
#include "platform/canvas/CanvasBatches.h"

#include "platform/graphics/Texture2D.h"
#include "platform/scene/Layers.h"

namespace Vesk {
namespace {

using Role = CanvasOrder::Role;

/// Gathers vertices in the lists that a mesh takes.
class MeshBuilder {
public:
    void Add(const Graphic& graphic, Color tint, bool isFlat) {
        const UIMesh& mesh = graphic.mesh();
        const Matrix4x4& toWorld = graphic.transform()->localToWorldMatrix();
        // Indices count from the graphic's own first vertex, so they are moved past the vertices
        // already held: after a quad of 4, index 0 becomes 4. This has to run before the loop
        // below adds to the positions.
        for (const uint32_t index : mesh.indices)
            _indices.push_back(static_cast<int>(_positions.size() + index));
        for (const UIVertex& vertex : mesh.vertices) {
            const Vector3 position = toWorld.MultiplyPoint3x4(vertex.position);
            _positions.push_back(isFlat ? Vector2(position).WithZ() : position);
            _colors.push_back(vertex.color.ToColor() * tint);
            _uv0.push_back(vertex.uv0);
            _uv1.push_back(vertex.uv1);
            _uv2.push_back(vertex.uv2);
            _uv3.push_back(vertex.uv3);
        }
    }

    void CopyTo(Mesh& mesh) const {
        mesh.setVertices(_positions);
        mesh.setColors(_colors);
        mesh.setUv(_uv0);
        mesh.setUv2(_uv1);
        mesh.setUv3(_uv2);
        mesh.setUv4(_uv3);
        mesh.SetIndices(_indices, MeshTopology::Triangles, 0);
    }

    // Vectors keep their capacity when cleared, so later runs seldom allocate.
    void Clear() {
        _positions.clear();
        _colors.clear();
        _uv0.clear();
        _uv1.clear();
        _uv2.clear();
        _uv3.clear();
        _indices.clear();
    }

private:
    std::vector<Vector3> _positions;
    std::vector<Color> _colors;
    std::vector<Vector2> _uv0;
    std::vector<Vector2> _uv1;
    std::vector<Vector2> _uv2;
    std::vector<Vector2> _uv3;
    std::vector<int> _indices;
};

// Shared by all sheets, so two merges must not overlap. Merge clears it before each run.
MeshBuilder builder;

} // namespace

void CanvasBatches::Update(const CanvasOrder::Sheet& sheet) {
    _canvas = sheet.canvas;
    const bool isOverlay = _canvas->isOverlay();
    // Overlay vertices are flattened, so a switch to or from an overlay needs a new merge even if
    // every stamp still matches.
    bool hasChanged = std::exchange(_isOverlay, isOverlay) != isOverlay;
    const Ref<Material> plain = Graphic::defaultMaterial();

    _graphics.clear();
    for (const CanvasOrder::Entry& entry : sheet.entries) {
        const Graphic& graphic = *entry.graphic;
        // A faded-out mask stays in the list, because it still has to write the stencil that
        // confines its children.
        if (graphic.mesh().indices.empty() || (entry.role == Role::Draw && entry.alpha <= 0))
            continue;
        const Ref<Material> own = graphic.material();
        const bool invertsMask =
            entry.role == Role::Draw && entry.maskDepth > 0 && graphic.InvertsMask(entry.maskDepth);
        // Tint and group alpha are baked into the vertex colors, so a change in either means a
        // merge. A tint alpha of 0.5 in a group at 0.5 is stored as 0.25.
        Stamp stamp{{own ? own : plain, graphic.meshTexture(), entry.role, entry.maskDepth, invertsMask},
                    graphic.meshVersion(),
                    graphic.transform()->worldVersion(),
                    graphic.tint.WithAlpha(graphic.tint.a * entry.alpha)};

        const size_t index = _graphics.size();
        _graphics.push_back(&graphic);
        if (index < _stamps.size() && _stamps[index] == stamp)
            continue;
        _stamps.resize(std::max(_stamps.size(), index + 1));
        _stamps[index] = std::move(stamp);
        hasChanged = true;
    }
    // The count catches graphics that went from the end: if 5 stamps shrink to 4 that all match,
    // nothing was flagged above.
    if (hasChanged || _stamps.size() != _graphics.size()) {
        _stamps.resize(_graphics.size());
        Merge(_graphics);
    }
}

void CanvasBatches::SubmitDraws(const Camera& camera, DrawList& draws) const {
    if (!_canvas || _isOverlay || !(camera.cullingMask & Layers::Bit(_canvas->sceneObject()->layer())))
        return;
    // A world canvas shows in each camera whose mask has its layer, any other canvas only in its
    // own camera.
    if (_canvas->renderMode() == Canvas::Mode::World || _canvas->worldCamera().get() == &camera)
        Submit(draws);
}

void CanvasBatches::SubmitOverlay(DrawList& draws) const {
    if (_canvas && _isOverlay)
        Submit(draws);
}

void CanvasBatches::Merge(std::span<const Graphic* const> graphics) {
    _batchCount = 0;
    for (size_t i = 0; i < graphics.size();) {
        const State& state = _stamps[i].state;
        builder.Clear();
        // Only neighbors are joined, since joining across others would change what covers what.
        // Textures A, A, B, A make three batches.
        for (; i < graphics.size() && _stamps[i].state == state; ++i)
            builder.Add(*graphics[i], _stamps[i].tint, _isOverlay);

        Batch& batch = *(_batchCount < _batches.size() ? _batches[_batchCount] : _batches.emplace_back(New<Batch>()));
        builder.CopyTo(*batch.mesh);
        Describe(batch, state);
        ++_batchCount;
    }
    // Spare batches keep their meshes' memory, but must not keep an atlas loaded.
    for (const Ref<Batch>& spare : std::span(_batches).subspan(_batchCount)) {
        spare->material = nullptr;
        spare->values.Clear();
    }
}

void CanvasBatches::Describe(Batch& batch, const State& state) {
    const auto set = [&](std::string_view name, auto value) {
        batch.values.SetFloat(Shader::PropertyToID(name), static_cast<int>(value));
    };
    batch.material = state.material;
    batch.values.Clear();
    if (state.texture)
        batch.values.SetObject(Shader::PropertyToID("_MainTex"), state.texture);
    // An unmasked graphic sets no stencil values at all.
    if (state.role == Role::Draw && state.maskDepth == 0)
        return;

    // Each mask owns one bit, which it sets only where the bits of all the masks above it are set.
    const int ownBit = 1 << state.maskDepth, outerBits = ownBit - 1;
    const bool opens = state.role == Role::OpenMask || state.role == Role::OpenHiddenMask;
    // Every mask role clips by alpha, so that the stencil takes the graphic's shape, but only a
    // shown mask also writes color, and only when it opens.
    const bool isMask = state.role != Role::Draw;
    set("_Stencil", opens ? outerBits | ownBit : outerBits);
    set("_StencilComp", state.invertsMask ? CompareFunction::NotEqual : CompareFunction::Equal);
    set("_StencilOp", isMask ? StencilOp::Replace : StencilOp::Keep);
    set("_StencilReadMask", outerBits);
    set("_StencilWriteMask", isMask ? ownBit : 0);
    set("_ColorMask", state.role == Role::Draw || state.role == Role::OpenMask ? 15 : 0);
    set("_AlphaClip", isMask);
}

// Each draw points into its batch's values, and carries the batch as owner along with that
// pointer. A nested canvas with its own sorting still reports the root's position as its center.
void CanvasBatches::Submit(DrawList& draws) const {
    for (const Ref<Batch>& batch : std::span(_batches).first(_batchCount))
        draws.push_back({.mesh = batch->mesh,
                         .material = batch->material,
                         .values = &batch->values,
                         .owner = batch,
                         .sortingLayer = _canvas->sortingLayerID(),
                         .sortingOrder = _canvas->sortingOrder,
                         .queue = RenderQueue::Transparent,
                         .center = _isOverlay ? Vector3() : _canvas->rootCanvas()->transform()->position()});
}

} // namespace Vesk
