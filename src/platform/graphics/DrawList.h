#pragma once

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

namespace Vesk {

class Camera;

/// One sub-mesh to be drawn with every pass of one material.
struct DrawItem {
    Ref<Mesh> mesh;
    int subMesh = 0;
    Ref<Material> material;
    Matrix4x4 matrix = Matrix4x4::identity();
    /// Values that win over the material's, or null. They are read when the item is drawn, so they lie in `owner`.
    const ShaderValues* values = nullptr;
    Ref<Object> owner;

    // Opaque queues come before all others. On each side items are ordered by these, and then as they were submitted.
    int sortingLayer = 0;
    int sortingOrder = 0;
    /// Below zero, the material's. Items that must stay in their order, as a canvas's do, share a queue and a centre.
    int queue = -1;
    /// In world space. Opaque items are drawn from near to far, and the others from far to near.
    Vector3 center;

    bool IsDrawable() const { return mesh && material && material->shader; }
};

using DrawList = std::vector<DrawItem>;

/// Something that draws without being a Renderer, such as a canvas. It is asked in every frame between `StartDrawing`
/// and `StopDrawing`, and must not add or remove sources or renderers while it answers.
class DrawSource {
public:
    /// Adds what the camera sees of it. The source checks the culling mask itself.
    virtual void SubmitDraws(const Camera& camera, DrawList& draws) {}
    /// Adds what is drawn onto the screen after all cameras, in pixels from its bottom left and without a depth test.
    virtual void SubmitOverlay(DrawList& draws) {}

    static const std::vector<DrawSource*>& All() { return _all; }

protected:
    virtual ~DrawSource() { StopDrawing(); }

    void StartDrawing() {
        if (!Contains(_all, this))
            _all.push_back(this);
    }
    void StopDrawing() { RemoveFirst(_all, this); }

private:
    static inline std::vector<DrawSource*> _all;
};

} // namespace Vesk
