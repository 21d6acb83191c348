/*
 * Draws a particle system as a UI mesh, with one quad for each live particle. Awake links the
 * system and its renderer on the same object; the renderer lends its material and stretch mode and
 * is then kept disabled. ExcuteUpdate marks the vertices dirty while the system moves, and
 * OnPopulateMesh then rebuilds the whole mesh from a copy of the live particles.
 * DrawParticleBillboard places each quad, with the help of the methods for stretching and for
 * sheet coordinates.
 */
#include "render/vfx/UltraUIParticle.h"

#include "platform/canvas/UIMesh.h"
#include "platform/device/Random.h"
#include "platform/device/Time.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Mathf.h"
#include "platform/object/Format.h"

#include <cmath>
#include <new>

namespace Vesk {

void UltraUIParticle::setUiParticleSystem(const Ref<ParticleSystem>& system) {
    // Marks everything dirty only on a real change, so repeating the call costs no rebuild.
    if (UltraSetPropertyUtility::SetClass(_particleSystem, system))
        SetAllDirty();
}

void UltraUIParticle::setRenderMode(UiParticleRenderMode mode) {
    if (UltraSetPropertyUtility::SetStruct(_renderMode, mode))
        SetAllDirty();
}

Ref<Texture> UltraUIParticle::mainTexture() const {
    const Ref<Material> own = material();
    const Ref<Texture> texture = own ? own->mainTexture() : nullptr;
    return texture ? texture : Ref<Texture>(Texture2D::whiteTexture());
}

void UltraUIParticle::Awake() {
    const Ref<ParticleSystem> system = GetComponent<ParticleSystem>();
    const Ref<ParticleRenderer> renderer = GetComponent<ParticleRenderer>();
    // An object without a renderer shows the system with the graphic's own settings.
    if (renderer) {
        // A material already set on the graphic wins over the renderer's.
        if (!material())
            setMaterial(renderer->sharedMaterial());
        if (renderer->renderMode == ParticleRenderMode::Stretch)
            setRenderMode(UiParticleRenderMode::StreachedBillboard);
    }
    UltraCanvasGraphic::Awake();
    setUiParticleSystem(system);
    // Set last: until then SetMaterialDirty leaves the renderer's material alone.
    _particleSystemRenderer = renderer;
}

void UltraUIParticle::SetMaterialDirty() {
    UltraCanvasGraphic::SetMaterialDirty();
    if (_particleSystemRenderer)
        _particleSystemRenderer->setSharedMaterial(material());
}

void UltraUIParticle::ExcuteUpdate() {
    // A system destroyed under the graphic counts as none from now on, and the particles it showed go.
    if (!_particleSystem && _particleSystem.identity())
        setUiParticleSystem(nullptr);
    if (_ignoreTimescale && _particleSystem) {
        // Simulating by hand pauses the system's own advance, so it does not also run on the game clock.
        _particleSystem->Simulate(Time::unscaledDeltaTime(), true, false);
        // Here the vertices are marked at each tick, whether or not the system reports that it is
        // playing, because the call above has just moved it.
        SetVerticesDirty();
    } else if (_particleSystem && _particleSystem->isPlaying()) {
        SetVerticesDirty();
    }
    // Left enabled, the renderer would draw the particles a second time, outside the UI. Checking
    // at each tick also undoes a later enable.
    if (_particleSystemRenderer && _particleSystemRenderer->enabled())
        _particleSystemRenderer->setEnabled(false);
}

void UltraUIParticle::OnPopulateMesh(UIMesh& mesh) {
    // A destroyed system counts as none.
    if (!_particleSystem) {
        UltraCanvasGraphic::OnPopulateMesh(mesh);
        return;
    }
    GenerateParticlesBillboards(mesh);
}

void UltraUIParticle::GenerateParticlesBillboards(UIMesh& mesh) {
    // A negative limit counts as 0.
    const int most = std::max(_particleSystem->main->maxParticles, 0);
    if (_particles.size() < size_t(most)) {
        try {
            _particles.resize(size_t(most));
        } catch (const std::bad_alloc&) {
            throw Error(
                Format("A UI particle effect cannot hold {0} particles: there is not enough memory for them", most));
        }
    }
    const std::vector<Particle>& live = _particleSystem->particles();
    // The buffer grows but does not shrink, so after the limit drops from 100 to 50 it still has
    // 100 slots. Bounding by both sizes keeps the copy inside each.
    const size_t count = std::min(live.size(), _particles.size());
    std::copy_n(live.begin(), count, _particles.begin());
    mesh.Clear();
    for (size_t i = 0; i < count; ++i)
        DrawParticleBillboard(_particles[i], mesh);
}

// `size` comes in as the particle's current size and leaves with only its height changed;
// `rotation` is overwritten.
void UltraUIParticle::GetStrechedBillboardsSizeAndRotation(const Particle& particle, float normalizedAge, Vector2& size,
                                                           Quaternion& rotation) const {
    const ParticleVelocity& module = *_particleSystem->velocityOverLifetime;
    const Vector3 extra = module.enabled ? module.Evaluate(normalizedAge) : Vector3::zero();
    const Vector3 velocity = particle.velocity + extra;
    const float angle = Vector3::Angle(velocity, Vector3::up());
    // The angle has no sign, so the side comes from x: a velocity of (3, 0, 0) is 90 degrees from
    // up and gives -90, which turns the quad's top to the right.
    rotation = Quaternion::AngleAxis(velocity.x < 0 ? angle : -angle, Vector3::forward());
    // With a height of 2, a length scale of 1, a speed scale of 0.5 and a speed of 4, the quad
    // becomes 2 + 2 = 4 high.
    size.y = size.y * _stretchedLenghScale + _stretchedSpeedScale * velocity.magnitude();
}

std::array<Vector2, 4> UltraUIParticle::SheetCoordinates(const Particle& particle, float age) const {
    const ParticleSheet& sheet = *_particleSystem->textureSheetAnimation;
    if (!sheet.enabled)
        return {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    // Counts of at least one keep the divisions below finite; a frame that is still not a number is frame 0. As in the
    // engine's own sheet, a side has at most so many tiles, which also keeps their product within 32 bits.
    const int columns = Mathf::Clamp(sheet.numTilesX, 1, ParticleSheet::kMaxTiles);
    const int rows = Mathf::Clamp(sheet.numTilesY, 1, ParticleSheet::kMaxTiles);
    // The animation repeats cycleCount times in a lifetime: with a lifetime of 4 and 2 cycles, a
    // cycle lasts 2, and age 3 is 1 into the second, so t / cycle is 0.5.
    const float cycle = particle.startLifetime / float(std::max(sheet.cycleCount, 1));
    const float t = std::fmod(age, cycle);
    const float s = sheet.frameOverTime ? sheet.frameOverTime->Evaluate(t / cycle) : t / cycle;
    float frame = 0;
    if (sheet.animation == ParticleSheetAnimation::WholeSheet) {
        // On a 4 by 4 sheet, s = 0.5 gives frame 8. The clamp matters at s = 1, which would give
        // 16, one past the last frame.
        frame = Mathf::Clamp(std::floor(s * float(columns * rows)), 0.0f, float(columns * rows - 1));
    } else {
        // A random row is chosen by the particle's own seed, not by a shared random sequence, so a
        // redraw does not depend on the other particles.
        const int row = sheet.useRandomRow ? Random::RangeFrom(particle.randomSeed, 0, rows)
                                           : Mathf::Clamp(sheet.rowIndex, 0, rows - 1);
        // Row 2 of a 4 by 4 sheet at s = 0.5 gives 2 + 8 = 10, the third tile of that row.
        frame = Mathf::Clamp(std::floor(s * float(columns)), 0.0f, float(columns - 1)) + float(row * columns);
    }
    const int index = std::isfinite(frame) ? int(frame) : 0;
    // Frames run from the top row down, and v from the bottom up.
    const int column = index % columns;
    const int rowFromTop = index / columns;
    const float u = float(column) / float(columns);
    // Frame 8 of a 4 by 4 sheet is column 0, row 2 from the top, so v is (4 - 1 - 2) / 4 = 0.25,
    // the tile's lower edge.
    const float v = float(rows - 1 - rowFromTop) / float(rows);
    const float width = 1.0f / float(columns);
    const float height = 1.0f / float(rows);
    // Bottom left, top left, top right, bottom right: the order must match `corners` in
    // DrawParticleBillboard, or the picture is turned or mirrored.
    return {{{u, v}, {u, v + height}, {u + width, v + height}, {u + width, v}}};
}

void UltraUIParticle::DrawParticleBillboard(const Particle& particle, UIMesh& mesh) const {
    Quaternion rotation = Quaternion::Euler(particle.rotation3D);
    Vector3 position = particle.position;
    // Brings world positions into the graphic's own space; for other simulation spaces the
    // position is used as it is.
    if (_particleSystem->main->simulationSpace == ParticleSpace::World)
        position = transform()->InverseTransformPoint(position);
    const float age = particle.startLifetime - particle.remainingLifetime;
    const Vector3 current = _particleSystem->GetCurrentSize3D(particle);
    Vector2 size(current.x, current.y);
    // Stretching replaces the particle's own rotation with one along its velocity. At age 3 of a
    // lifetime of 5 the normalized age is 0.6.
    if (_renderMode == UiParticleRenderMode::StreachedBillboard)
        GetStrechedBillboardsSizeAndRotation(particle, age / particle.startLifetime, size, rotation);

    const float halfWidth = size.x / 2;
    const float halfHeight = size.y / 2;
    const Vector3 corners[4] = {{-halfWidth, -halfHeight, 0},
                                {-halfWidth, halfHeight, 0},
                                {halfWidth, halfHeight, 0},
                                {halfWidth, -halfHeight, 0}};
    const Color32 color = _particleSystem->GetCurrentColor(particle);
    const std::array<Vector2, 4> uv = SheetCoordinates(particle, age);
    // Taken before the vertices are added, so the indices point at this quad: the second particle
    // starts at 4 and gets 4, 5, 6 and 6, 7, 4.
    const auto first = uint32_t(mesh.vertices.size());
    for (int i = 0; i < 4; ++i) {
        UIVertex vertex;
        // The corners lie around the origin, so rotating before moving turns the quad about its
        // own centre.
        vertex.position = rotation * corners[i] + position;
        vertex.color = color;
        vertex.uv0 = uv[size_t(i)];
        mesh.vertices.push_back(vertex);
    }
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}

} // namespace Vesk
