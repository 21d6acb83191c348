/*
 * Submits the shared mesh at its object's transform, and takes the mesh's bounds while the stored
 * ones have zero extents.
 */
#include "platform/graphics/SkinnedMeshRenderer.h"

#include "platform/graphics/Mesh.h"

namespace Vesk {

Bounds SkinnedMeshRenderer::localBounds() const {
    if (_localBounds.extents != Vector3::zero() || !sharedMesh)
        return _localBounds;
    return sharedMesh->bounds();
}

void SkinnedMeshRenderer::SubmitDraws(const Camera&, DrawList& draws) {
    SubmitMesh(sharedMesh, transform()->localToWorldMatrix(), draws);
}

} // namespace Vesk
