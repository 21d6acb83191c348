#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"
#include "world/pool/FreeList.h"

#include <array>
#include <vector>

namespace Vesk {

class AnimLeg;
class AvatarLeg;
class Cat;
class ILen;
class ILoad;
class Fish;
class JumpLeg;
class Lion;
class MoveLeg;
class Transform;
class SceneObject;

/// The actor factory. It hands out actors, their drivers and spawn descriptors, and takes them back, each kind from a
/// first-in first-out free list; a new one is made only when that list is empty. Live actors' objects hang under
/// `catPool`. Peers' lists differ with what each played before, so which spare a spawn gets must not reach the battle:
/// a recycled actor's logic starts as a new one's does.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") CatMgr final : public Object {
public:
    /// Makes the factory and its root under "keepme".
    static void Init();
    /// Set by `Init`, and left pointing at the factory after `Destroy`.
    PROPERTY static const Ref<CatMgr>& Instance() { return _instance; }

    PROPERTY const Ref<Transform>& catPool() const { return _catPool; }

    /// Destroys the root together with every live actor's objects, gives those actors back so that nothing of theirs
    /// is left holding them, and empties the free lists.
    void Destroy();

    /// A cleared descriptor.
    Ref<Fish> GenFish();
    /// Clears the callback and takes the descriptor back; one that is back already is left alone.
    void RecycleFish(const Ref<Fish>& fish);
    /// 0 a plain actor, 1 a walking one, 2 a jumping one, each prepared by its `SetInfo`. Throws RangeError above 2,
    /// and Error without the instance pool or after `Destroy`, before anything is taken.
    Ref<Cat> GenCat(uint8_t catType);
    /// Appends the actor to the list of the kind that it says it is, when it is out; one that is back already, or was
    /// never handed out, is left alone. Scripts give actors back with `Cat.Del`.
    void RecycleCAT(const Ref<Cat>& cat);
    Ref<AvatarLeg> GenAvatarFlag(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad);
    void RecycleAvatarFlag(const Ref<AvatarLeg>& leg);
    Ref<AnimLeg> GenAnimFlag(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad);
    void RecycleAnimFlag(const Ref<AnimLeg>& leg);
    Ref<MoveLeg> GenMoveLeg(const Ref<Lion>& cat);
    void RecycleMoveLeg(const Ref<MoveLeg>& leg);
    Ref<JumpLeg> GenJumpLeg(const Ref<Cat>& cat);
    void RecycleJumpLeg(const Ref<JumpLeg>& leg);

    /// How many of each kind wait to be handed out, for tests and statistics.
    NO_SCRIPT size_t FreeCats(uint8_t catType) const { return At(_cats, catType).size(); }
    NO_SCRIPT size_t FreeFish() const { return _fish.size(); }

private:
    static inline Ref<CatMgr> _instance;

    Ref<SceneObject> _root;
    Ref<Transform> _catPool;
    // Each spare is queued once: scripts may give one back twice, and it would then be handed out twice.
    FreeList<Fish> _fish;
    std::array<FreeList<Cat>, 3> _cats;
    /// Handed out and not yet given back, in the order of spawning: `Destroy` gives them back in it, and each tells
    /// the battle trace. A set keyed by address would give that order by where the actors lie in memory.
    std::vector<Ref<Cat>> _live;
    FreeList<AvatarLeg> _avatarLegs;
    FreeList<AnimLeg> _animLegs;
    FreeList<MoveLeg> _moveLegs;
    FreeList<JumpLeg> _jumpLegs;
};

} // namespace Vesk
