#pragma once

#include "platform/animation/PlayerComponent.h"
#include "platform/particles/ParticleModules.h"

namespace Vesk {

/// A live particle, in its system's simulation space.
struct SCRIPT_CLASS("Stage") Particle {
    Vector3 position;
    /// Without the system's `velocityOverLifetime`.
    Vector3 velocity;
    /// Euler angles.
    Vector3 rotation3D;
    /// The size on the X axis.
    float startSize = 0;
    /// The size on each axis; all three are `startSize` unless the system sizes them on their own.
    Vector3 startSize3D;
    Color32 startColor;
    float startLifetime = 0;
    float remainingLifetime = 0;
    uint32_t randomSeed = 0;

    PROPERTY float normalizedAge() const { return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 0; }
};

/// Emits and moves particles on the CPU, in game time. It draws nothing: a ParticleRenderer or a graphic reads it.
/// `withChildren` extends an operation to the active systems below this one.
class SCRIPT_CLASS("Stage") ParticleSystem final : public PlayerComponent {
public:
    ParticleSystem() : PlayerComponent(Turn::Effects) {}

    Ref<ParticleMain> main = New<ParticleMain>();
    Ref<ParticleEmission> emission = New<ParticleEmission>();
    Ref<ParticleVelocity> velocityOverLifetime = New<ParticleVelocity>();
    Ref<ParticleSheet> textureSheetAnimation = New<ParticleSheet>();
    /// Factors on the start size and colour; none for no change.
    Ref<AnimationCurve> sizeOverLifetime;
    Ref<Gradient> colorOverLifetime;
    /// Degrees a second about the Z axis.
    ParticleCurve rotationOverLifetime;

    /// Goes on after a pause, and starts from the time 0 after a stop.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    /// Ends the emission. The particles that there are live out their lives.
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    /// Advances by hand, and leaves the system paused so that the frames do not advance it as well.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    /// True until the last particle of a stopped system has gone.
    PROPERTY bool isPlaying() const { return !_isPaused && (_isEmitting || !_particles.empty()); }
    PROPERTY bool isPaused() const { return _isPaused; }
    /// Within the current run of the duration.
    PROPERTY float time() const { return _time; }
    PROPERTY int particleCount() const { return static_cast<int>(_particles.size()); }
    /// Oldest first.
    PROPERTY const std::vector<Particle>& particles() const { return _particles; }

    /// With `sizeOverLifetime`, which scales every axis alike.
    float GetCurrentSize(const Particle& particle) const;
    Vector3 GetCurrentSize3D(const Particle& particle) const;
    Color32 GetCurrentColor(const Particle& particle) const;
    /// With `velocityOverLifetime`.
    Vector3 GetCurrentVelocity(const Particle& particle) const;

protected:
    void OnFieldsLoaded() override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Advance() override;

    template <class F>
    void ForSystems(bool withChildren, F visit);

    void Rewind();
    void Run(float seconds);
    void Move(Particle& particle, float seconds, Vector3 gravity) const;
    void Emit(float seconds);
    void Spawn(int count);
    float SizeFactor(const Particle& particle) const;

    std::vector<Particle> _particles;
    float _time = 0;
    /// The fraction of a particle that the rate still owes.
    float _owed = 0;
    bool _hasStarted = false;
    bool _isEmitting = false;
    bool _isPaused = false;
};

} // namespace Vesk
