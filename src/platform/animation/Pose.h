#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

class AnimationListener;

/// Mixes samples of clips and writes the result to a tree of objects. A clip's targets are looked up the first time it
/// is added, so a pose serves one root until it is cleared; after that first time nothing is allocated.
class Pose {
public:
    /// What becomes of a number that the last `Apply` drove and this one does not.
    enum class Leftovers { Keep, Restore };

    /// Where the weights on a number sum to less than 1, the value that it had before it was animated fills the rest.
    void Add(SceneObject& root, const Ref<AnimationClip>& clip, float time, float weight = 1);
    /// Writes what was added since the last call. This may run life-cycle calls, so the caller holds its owner.
    void Apply(Leftovers leftovers = Leftovers::Keep);
    void Clear();

private:
    static constexpr size_t MaxParts = 4;

    /// One number: a field itself, or a part of a vector or colour.
    struct Channel {
        /// Null for the field itself.
        const Field* part = nullptr;
        float rest = 0;
        float mixed = 0;
        float weight = 0;
        bool wasDriven = false;
    };

    /// A field that is written as a whole, however many of its parts are driven.
    struct Property {
        Ref<EngineObject> target;
        /// Null for an object's activity.
        const Field* field = nullptr;
        bool isAngles = false;
        std::array<Channel, MaxParts> channels{};
        size_t channelCount = 0;
    };

    struct Binding {
        Ref<ClipCurve> curve;
        size_t property;
        size_t channel;
    };

    struct BoundClip {
        Ref<AnimationClip> clip;
        std::vector<Binding> bindings;
    };

    struct Listener {
        Ref<EngineObject> target;
        AnimationListener* calls;
        bool isDue = false;
    };

    const BoundClip& Bind(SceneObject& root, const Ref<AnimationClip>& clip);
    std::optional<Binding> Bind(SceneObject& root, const Ref<ClipCurve>& curve);
    size_t FindOrAddProperty(const Ref<EngineObject>& target, const Field* field);
    void Write(Property& property, Leftovers leftovers);

    std::vector<BoundClip> _clips;
    std::vector<Property> _properties;
    std::vector<Listener> _listeners;
};

} // namespace Vesk
