#pragma once

#include "platform/graphics/Renderer.h"

namespace Vesk {

/// Names the mesh that the MeshRenderer on its object draws.
class SCRIPT_CLASS("Stage") MeshFilter final : public Component {
public:
    MeshFilter() { SkipFrameCalls(); }

    Ref<Mesh> sharedMesh;

    /// Reading it first replaces a shared mesh by a copy of the filter's own, and none by an empty mesh.
    PROPERTY Ref<Mesh> mesh();
    PROPERTY void setMesh(const Ref<Mesh>& mesh) { sharedMesh = _ownMesh = mesh; }

private:
    Ref<Mesh> _ownMesh;
};

/// Draws the mesh of its object's MeshFilter.
class SCRIPT_CLASS("Stage") MeshRenderer final : public Renderer {
public:
    MeshRenderer() { SkipFrameCalls(); }

    NO_SCRIPT Bounds bounds() const override;
    NO_SCRIPT void SubmitDraws(const Camera& camera, DrawList& draws) override;

private:
    Ref<Mesh> FindMesh() const;

    mutable Ref<MeshFilter> _filter;
};

} // namespace Vesk
