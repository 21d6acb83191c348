/*
 * Finds the mesh through the object's MeshFilter, kept once found, for both the bounds and the
 * draws.
 */
#include "platform/graphics/MeshRenderer.h"

namespace Vesk {

Ref<Mesh> MeshFilter::mesh() {
    // setMesh stores one reference in both fields, so a later read finds them equal and makes no
    // second copy.
    if (!sharedMesh || sharedMesh != _ownMesh)
        setMesh(sharedMesh ? Vesk::Instantiate(sharedMesh) : New<Mesh>());
    return sharedMesh;
}

Bounds MeshRenderer::bounds() const {
    const Ref<Mesh> mesh = FindMesh();
    return ToWorld(mesh ? mesh->bounds() : Bounds());
}

void MeshRenderer::SubmitDraws(const Camera&, DrawList& draws) {
    SubmitMesh(FindMesh(), transform()->localToWorldMatrix(), draws);
}

Ref<Mesh> MeshRenderer::FindMesh() const {
    if (!_filter)
        _filter = GetComponent<MeshFilter>();
    return _filter ? _filter->sharedMesh : nullptr;
}

} // namespace Vesk
