/*
 * Steps particles through their lives on the CPU. A frame's time, or the time given to Simulate,
 * goes to Run, which cuts it into steps; a step moves the particles, drops the expired ones and
 * then, while the system emits, spawns new ones. Pausing holds back only the frame updates, and a
 * system whose emission has ended keeps running until its last particle is gone. The list stays in
 * order of birth, and a particle's current size, colour and velocity are worked out from its
 * stored values and age when asked for.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/device/Random.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

namespace {

constexpr float Gravity = 9.81f;
constexpr float MinDuration = 0.05f;

// A long advance is cut into steps, so that particles are spread along their way; a very long one into coarser steps.
constexpr float LongestStep = 1.0f / 30;
constexpr int MostSteps = 1000;

/// Evenly spread over the part of the sphere within `angle` of +Z.
Vector3 RandomDirection(float angle) {
    // A band of a sphere has an area in proportion to its height, so an even draw of z is even
    // over the surface. An angle of 0 leaves only +Z, and 180 lets z run from 1 to -1.
    const float z = Mathf::Lerp(1, std::cos(angle * Mathf::Deg2Rad), Random::value());
    const float around = Random::value() * 2 * Mathf::PI;
    const float side = std::sqrt(std::max(1 - z * z, 0.0f));
    return {side * std::cos(around), side * std::sin(around), z};
}

template <class F>
void VisitBelow(const SceneObject& object, F& visit) {
    for (const Ref<SceneObject>& child : object.children()) {
        // An inactive object hides everything below it too, so its children are not searched.
        if (!child->activeSelf())
            continue;
        if (const Ref<ParticleSystem> system = child->GetComponent<ParticleSystem>())
            visit(*system);
        VisitBelow(*child, visit);
    }
}

} // namespace

template <class F>
void ParticleSystem::ForSystems(bool withChildren, F visit) {
    visit(*this);
    if (withChildren)
        VisitBelow(owner(), visit);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) {
        // The exchange stands first so that the pause is lifted in any case. A system that still
        // emits, or was paused with particles left, goes on where it was. After a Stop the clock
        // is rewound, but particles still alive stay.
        const bool isResuming = std::exchange(system._isPaused, false) && !system._particles.empty();
        if (!system._isEmitting && !isResuming)
            system.Rewind();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) { system._isPaused = true; });
}

void ParticleSystem::Stop(bool withChildren) {
    // Lifting the pause as well lets the remaining particles live out their lives instead of
    // standing still.
    ForSystems(withChildren, [](ParticleSystem& system) { system._isEmitting = system._isPaused = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) { system._particles.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForSystems(withChildren, [&](ParticleSystem& system) {
        if (restart)
            system._particles.clear();
        // A system that has never started does not emit yet, so it is rewound even when the caller
        // asks for no restart.
        if (restart || !system._hasStarted)
            system.Rewind();
        system._isPaused = true;
        system.Run(seconds);
    });
}

float ParticleSystem::GetCurrentSize(const Particle& particle) const {
    return particle.startSize * SizeFactor(particle);
}

Vector3 ParticleSystem::GetCurrentSize3D(const Particle& particle) const {
    return particle.startSize3D * SizeFactor(particle);
}

Color32 ParticleSystem::GetCurrentColor(const Particle& particle) const {
    if (!colorOverLifetime)
        return particle.startColor;
    return particle.startColor.ToColor() * colorOverLifetime->Evaluate(particle.normalizedAge());
}

Vector3 ParticleSystem::GetCurrentVelocity(const Particle& particle) const {
    if (!velocityOverLifetime->enabled)
        return particle.velocity;
    return particle.velocity + velocityOverLifetime->Evaluate(particle.normalizedAge());
}

float ParticleSystem::SizeFactor(const Particle& particle) const {
    return sizeOverLifetime ? sizeOverLifetime->Evaluate(particle.normalizedAge()) : 1;
}

void ParticleSystem::OnFieldsLoaded() {
    PlayerComponent::OnFieldsLoaded();
    // Content may list the keys of a curve or gradient in any order, and they are only evaluated right in the order of
    // their times.
    const auto sort = [&](std::string_view field, auto* keyed) {
        // A value without a curve passes a null pointer here and is skipped.
        if (keyed && keyed->SortKeys())
            Console::LogWarning(
                Format("{0} lists the keys of its {1} out of the order of their times; they are put in order",
                       ToString(), field));
    };
    const std::pair<std::string_view, const ParticleCurve*> curves[] = {
        {"startLifetime", &main->startLifetime},
        {"startSpeed", &main->startSpeed},
        {"startSize", &main->startSize},
        {"startSizeX", &main->startSizeX},
        {"startSizeY", &main->startSizeY},
        {"startSizeZ", &main->startSizeZ},
        {"startRotation", &main->startRotation},
        {"velocityOverLifetime.x", &velocityOverLifetime->x},
        {"velocityOverLifetime.y", &velocityOverLifetime->y},
        {"velocityOverLifetime.z", &velocityOverLifetime->z},
        {"rotationOverLifetime", &rotationOverLifetime},
    };
    for (const auto& [field, curve] : curves)
        sort(field, curve->curve.get());
    sort("frameOverTime", textureSheetAnimation->frameOverTime.get());
    sort("sizeOverLifetime", sizeOverLifetime.get());
    sort("colorOverLifetime", colorOverLifetime.get());
}

void ParticleSystem::OnEnable() {
    PlayerComponent::OnEnable();
    if (main->playOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false);
    Clear(false);
}

void ParticleSystem::Advance() {
    if (isPlaying())
        Run(Time::deltaTime());
}

// Leaves the particles alone; a caller that wants an empty start clears them itself.
void ParticleSystem::Rewind() {
    _time = _owed = 0;
    _hasStarted = _isEmitting = true;
}

void ParticleSystem::Run(float seconds) {
    seconds *= main->simulationSpeed;
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(seconds > 0) || std::isinf(seconds))
        return;
    Vector3 gravity = Vector3::down() * (Gravity * main->gravityModifier);
    // Local particles are stored in the object's space, so the world's down is turned into it,
    // once for all steps of this run.
    if (main->simulationSpace == ParticleSpace::Local)
        gravity = transform()->InverseTransformDirection(gravity);

    // An advance of 0.05 seconds becomes 2 steps of 0.025, and one of 100 seconds becomes 1000
    // steps of 0.1.
    const int steps = Mathf::Clamp(Mathf::CeilToInt(seconds / LongestStep), 1, MostSteps);
    for (int i = 0; i < steps; ++i) {
        for (Particle& particle : _particles)
            Move(particle, seconds / steps, gravity);
        // Expiring comes before emitting, so that the dead make room under maxParticles. New
        // particles first move in the next step. Erasing keeps the order of the rest, which keeps
        // the list oldest first.
        std::erase_if(_particles, [](const Particle& particle) { return !(particle.remainingLifetime > 0); });
        if (_isEmitting)
            Emit(seconds / steps);
    }
}

void ParticleSystem::Move(Particle& particle, float seconds, Vector3 gravity) const {
    // The lifetime is shortened last, so velocity and rotation both use the age at the start of
    // the step. The velocity over lifetime is added only to the movement, never to the stored
    // velocity, or it would pile up.
    const float age = particle.normalizedAge();
    particle.velocity += gravity * seconds;
    particle.position += GetCurrentVelocity(particle) * seconds;
    // The low 16 bits of the seed give a chance from 0 to 1 that stays the same for life, so a
    // particle keeps its place in a range of speeds.
    particle.rotation3D.z += rotationOverLifetime.Evaluate(age, (particle.randomSeed & 0xFFFF) / 65535.0f) * seconds;
    particle.remainingLifetime -= seconds;
}

void ParticleSystem::Emit(float seconds) {
    const float duration = std::max(main->duration, MinDuration);
    const float reached = _time + seconds;
    if (emission->enabled) {
        for (const ParticleBurst& burst : emission->bursts) {
            // A step may cross the end of a run. With a duration of 5, a step from 4.98 to 5.01
            // fires a burst at 4.99 in this run and, when looping, one at 0 in the next. A burst
            // exactly at the step's end waits for the following step.
            const bool isInNextRun = main->loop && burst.time < reached - duration;
            if (isInNextRun || (burst.time >= _time && burst.time < std::min(reached, duration)))
                Spawn(burst.count);
        }
        // Fractions carry over: at 25 a second, steps of 0.03 owe 0.75, then 1.5, which spawns one
        // and keeps 0.5. Particles refused because the system is full are not made up for later.
        _owed += std::max(emission->rateOverTime, 0.0f) * seconds;
        Spawn(Mathf::FloorToInt(_owed));
        _owed -= std::floor(_owed);
    }
    _isEmitting = main->loop || reached < duration;
    // Moved on only now, since the bursts and Spawn above still need the time at which the step
    // began.
    _time = _isEmitting ? std::fmod(reached, duration) : duration;
}

void ParticleSystem::Spawn(int count) {
    const float progress = _time / std::max(main->duration, MinDuration);
    const auto draw = [&](const ParticleCurve& value) { return value.Evaluate(progress, Random::value()); };
    // A count of zero or less spawns nothing, and a full system refuses new particles rather than
    // replacing old ones.
    for (; count > 0 && particleCount() < main->maxParticles; --count) {
        Particle& particle = _particles.emplace_back();
        const Vector3 outward = Vector3::Scale(RandomDirection(90), {1, 1, 0}).normalized();
        // The square root spreads the particles evenly over the disc instead of crowding its
        // middle: a draw of 0.25 gives half the radius, within which a quarter of the area lies.
        particle.position = outward * (emission->radius * std::sqrt(Random::value()));
        particle.velocity = RandomDirection(emission->angle) * draw(main->startSpeed);
        particle.rotation3D.z = draw(main->startRotation);
        if (main->startSize3D) {
            // Each axis draws from its own range, so a range gives particles of differing shapes.
            particle.startSize3D = {draw(main->startSizeX), draw(main->startSizeY), draw(main->startSizeZ)};
            particle.startSize = particle.startSize3D.x;
        } else {
            particle.startSize = draw(main->startSize);
            particle.startSize3D = Vector3::one() * particle.startSize;
        }
        particle.startColor = main->startColor;
        particle.startLifetime = particle.remainingLifetime = draw(main->startLifetime);
        particle.randomSeed = Random::Range(0, INT32_MAX);
        // Placed in the world at birth, such a particle no longer follows the object, while a
        // local one goes along with it.
        if (main->simulationSpace == ParticleSpace::World) {
            particle.position = transform()->TransformPoint(particle.position);
            particle.velocity = transform()->TransformDirection(particle.velocity);
        }
    }
}

} // namespace Vesk
