#pragma once

#include "platform/graphics/Renderer.h"

namespace Vesk {

/// Draws a character's mesh. Bones are the child transforms that clips move; the mesh itself is drawn rigidly with its
/// object, not deformed by them.
class SCRIPT_CLASS("Stage") SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() { SkipFrameCalls(); }

    Ref<Mesh> sharedMesh;

    /// In the object's own space. While it is empty, the mesh's.
    PROPERTY Bounds localBounds() const;
    PROPERTY void setLocalBounds(Bounds bounds) { _localBounds = bounds; }

    NO_SCRIPT Bounds bounds() const override { return ToWorld(localBounds()); }
    NO_SCRIPT void SubmitDraws(const Camera& camera, DrawList& draws) override;

private:
    STORED Bounds _localBounds;
};

} // namespace Vesk
