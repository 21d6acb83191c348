/*
 * Turns live particles into world-space quads and uses them twice: to bound the particles, and to
 * build one mesh that faces the camera. Both uses go through the same visitor, so they agree on
 * centres and sizes. The mesh is gathered in lists that the renderers share, so a draw has to
 * clear them first and copy them into its own mesh at the end.
 */
#include "platform/particles/ParticleRenderer.h"

#include "platform/graphics/Camera.h"
#include "platform/graphics/ScratchMesh.h"
#include "platform/particles/ParticleSystem.h"

namespace Vesk {

namespace {

/// Scratch lists that every renderer reuses.
struct Billboards : ScratchMesh {
    void Add(Vector3 center, Vector3 right, Vector3 up, Color color, Rect tile) {
        // The indices count from the vertices already listed, so they go in before this quad's own
        // corners: the second quad gets 4, 5, 6, 6, 7, 4.
        for (const int corner : {0, 1, 2, 2, 3, 0})
            triangles.push_back(static_cast<int>(vertices.size()) + corner);
        vertices.insert(vertices.end(),
                        {center - right - up, center - right + up, center + right + up, center + right - up});
        colors.insert(colors.end(), 4, color);
        uv.insert(uv.end(), {tile.min(), {tile.x, tile.yMax()}, tile.max(), {tile.xMax(), tile.y}});
    }
} billboards;

} // namespace

template <class F>
void ParticleRenderer::ForEachQuad(F visit) const {
    const Ref<ParticleSystem> system = GetComponent<ParticleSystem>();
    if (!system)
        return;
    const bool isLocal = system->main->simulationSpace == ParticleSpace::Local;
    const Matrix4x4 toWorld = isLocal ? transform()->localToWorldMatrix() : Matrix4x4::identity();
    const float scale = std::abs(transform()->lossyScale().x);
    for (const Particle& particle : system->particles()) {
        const Vector3 size = system->GetCurrentSize3D(particle) * scale;
        Quad quad{toWorld.MultiplyPoint3x4(particle.position), {}, size.x, size.y};
        if (renderMode == ParticleRenderMode::Stretch) {
            quad.velocity = toWorld.MultiplyVector(system->GetCurrentVelocity(particle));
            quad.length = size.y * lengthScale + quad.velocity.magnitude() * velocityScale;
        }
        visit(*system, particle, quad);
    }
}

Bounds ParticleRenderer::bounds() const {
    Bounds box(transform()->position(), {});
    float reach = 0;
    ForEachQuad([&](const ParticleSystem&, const Particle&, const Quad& quad) {
        box.Encapsulate(quad.center);
        // Half the width plus half the length is never less than half the diagonal, so the box
        // holds a quad however it is turned: 3 by 4 reaches 3.5, where 2.5 would do.
        reach = std::max(reach, (std::abs(quad.width) + std::abs(quad.length)) / 2);
    });
    box.extents += Vector3::one() * reach;
    return box;
}

void ParticleRenderer::SubmitDraws(const Camera& camera, DrawList& draws) {
    const Quaternion view = camera.transform()->rotation();
    const Vector3 sight = view * Vector3::forward();
    billboards.Clear();
    ForEachQuad([&](const ParticleSystem& system, const Particle& particle, const Quad& quad) {
        // The cross product is zero for a billboard, whose velocity is left at zero, and for a
        // particle that moves straight along the view. Both take the camera's right instead,
        // turned by the particle's rotation.
        Vector3 right = Vector3::Cross(quad.velocity, sight).normalized();
        if (right == Vector3::zero())
            right = view * (Quaternion::Euler(particle.rotation3D) * Vector3::right());
        billboards.Add(quad.center, right * (quad.width / 2), Vector3::Cross(sight, right) * (quad.length / 2),
                       system.GetCurrentColor(particle).ToColor(),
                       system.textureSheetAnimation->TileAt(particle.normalizedAge(), particle.randomSeed));
    });
    if (billboards.vertices.empty())
        return;

    billboards.CopyTo(_mesh);
    // The vertices are in world space already, hence the identity.
    SubmitMesh(_mesh, Matrix4x4::identity(), draws);
}

} // namespace Vesk
