#pragma once

#include "platform/math/Gradient.h"
#include "platform/math/Rect.h"
#include "platform/particles/ParticleCurve.h"

namespace Vesk {

// The groups of a particle system's settings. Times are in seconds and angles in degrees.

enum class SCRIPT_CLASS("Stage") ParticleSpace { Local, World };

/// The curves of the start values run over the system's duration.
class SCRIPT_CLASS("Stage") ParticleMain final : public Record {
public:
    float duration = 5;
    bool loop = true;
    /// Plays whenever the system is enabled.
    bool playOnAwake = true;
    ParticleCurve startLifetime = 5;
    ParticleCurve startSpeed = 5;
    /// The same on every axis, while `startSize3D` is off.
    ParticleCurve startSize = 1;
    /// Sizes each axis on its own, from `startSizeX`, `startSizeY` and `startSizeZ`, in place of `startSize`.
    bool startSize3D = false;
    ParticleCurve startSizeX = 1;
    ParticleCurve startSizeY = 1;
    ParticleCurve startSizeZ = 1;
    /// About the Z axis.
    ParticleCurve startRotation;
    Color startColor = Color::white();
    /// How much of the Earth's gravity pulls the particles down.
    float gravityModifier = 0;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    float simulationSpeed = 1;
    int maxParticles = 1000;
};

struct SCRIPT_CLASS("Stage") ParticleBurst {
    /// Within each run of the duration.
    float time = 0;
    int count = 0;
};

/// Particles leave a disc in the XY plane, in directions within `angle` of +Z. An angle of 180 sends them every way.
class SCRIPT_CLASS("Stage") ParticleEmission final : public Record {
public:
    bool enabled = true;
    /// Particles a second.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    float radius = 0;
    float angle = 0;
};

/// Moves particles on top of their own velocity.
class SCRIPT_CLASS("Stage") ParticleVelocity final : public Record {
public:
    bool enabled = false;
    ParticleCurve x;
    ParticleCurve y;
    ParticleCurve z;

    Vector3 Evaluate(float normalizedAge) const {
        return {x.Evaluate(normalizedAge), y.Evaluate(normalizedAge), z.Evaluate(normalizedAge)};
    }
};

enum class SCRIPT_CLASS("Stage") ParticleSheetAnimation { WholeSheet, SingleRow };

/// Shows one tile of the texture at a time. Tiles count from the top left, row by row.
class SCRIPT_CLASS("Stage") ParticleSheet final : public Record {
public:
    /// Tiles a side beyond this count as this.
    static constexpr int kMaxTiles = 1 << 14;

    bool enabled = false;
    int numTilesX = 1;
    int numTilesY = 1;
    ParticleSheetAnimation animation = ParticleSheetAnimation::WholeSheet;
    /// How often a particle runs through the tiles in its life.
    int cycleCount = 1;
    /// From the time within a cycle to the fraction of the tiles.
    Ref<AnimationCurve> frameOverTime = AnimationCurve::Linear(0, 0, 1, 1);
    int rowIndex = 0;
    bool useRandomRow = false;

    /// The texture coordinates of a particle's tile; the whole texture while the sheet is off.
    Rect TileAt(float normalizedAge, uint32_t randomSeed) const;
};

} // namespace Vesk
