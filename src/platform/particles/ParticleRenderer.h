#pragma once

#include "platform/graphics/Renderer.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") ParticleRenderMode {
    Billboard,
    Stretch, ///< Each quad lies along its particle's velocity.
};

/// Draws the particles of the system on its object, oldest first, as quads that face the camera, as wide as a
/// particle's X size and as tall as its Y size.
class SCRIPT_CLASS("Stage") ParticleRenderer final : public Renderer {
public:
    ParticleRenderer() { SkipFrameCalls(); }

    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    /// A stretched quad is as long as its Y size times `lengthScale`, plus its speed times `velocityScale`.
    float lengthScale = 2;
    float velocityScale = 0;

    NO_SCRIPT Bounds bounds() const override;
    NO_SCRIPT void SubmitDraws(const Camera& camera, DrawList& draws) override;

private:
    /// A particle in world space.
    struct Quad {
        Vector3 center;
        Vector3 velocity;
        float width;
        float length;
    };

    /// Calls `visit(system, particle, quad)` for each particle.
    template <class F>
    void ForEachQuad(F visit) const;

    Ref<Mesh> _mesh;
};

} // namespace Vesk
