#include "platform/graphics/SkinnedMeshRenderer.h"

#include "platform/graphics/Mesh.h"

namespace Vesk {

Bounds SkinnedMeshRenderer::localBounds() const {
    if (_localBounds)
        return *_localBounds;
    return sharedMesh ? sharedMesh->bounds() : Bounds();
}

void SkinnedMeshRenderer::SubmitDraws(const Camera&, DrawList& draws) {
    SubmitMesh(sharedMesh, transform()->localToWorldMatrix(), draws);
}

} // namespace Vesk
