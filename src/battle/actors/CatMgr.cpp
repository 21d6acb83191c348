/*
 * Makes, reuses and takes back actors with the drivers and descriptors they work with. Each
 * request takes a spare or makes a new object, then runs its `SetInfo`, so both start alike. A
 * walking actor's `SetInfo` calls back into this factory for its drivers, so the instance must be
 * set before the first actor is requested.
 */
#include "battle/actors/CatMgr.h"

#include "battle/actors/AnimLeg.h"
#include "battle/actors/Cat.h"
#include "battle/actors/Fish.h"
#include "battle/actors/JumpLeg.h"
#include "battle/actors/Lion.h"
#include "battle/actors/Lynx.h"
#include "battle/actors/MoveLeg.h"
#include "battle/appearance/AvatarLeg.h"
#include "core/game/UMainData.h"
#include "platform/object/Containers.h"
#include "platform/scene/SceneObject.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {

void CatMgr::Init() {
    const Ref factory = New<CatMgr>();
    factory->_root = SceneObject::Create("catPool");
    factory->_catPool = factory->_root->transform();
    factory->_catPool->SetParent(UMainData::keepme_tr());
    factory->_catPool->setPosition(Vector3::zero());
    _instance = factory;
}

void CatMgr::Destroy() {
    const Ref self(this);
    if (_root)
        DestroyImmediate(_root);
    // Walks a copy, since giving an actor back removes it from `_live`, which would invalidate the
    // loop's iterators.
    for (const Ref<Cat>& cat : std::vector(_live))
        cat->Del();
    // Cleared only now, because the actors given back above refill these lists with themselves and
    // their drivers.
    _live.clear();
    _fish.clear();
    for (FreeList<Cat>& list : _cats)
        list.clear();
    _avatarLegs.clear();
    _animLegs.clear();
    _moveLegs.clear();
    _jumpLegs.clear();
    if (_root)
        DestroyImmediate(_root);
}

Ref<Fish> CatMgr::GenFish() {
    Ref<Fish> fish = _fish.Take();
    return (fish ? fish : New<Fish>())->SetInfo();
}

void CatMgr::RecycleFish(const Ref<Fish>& fish) {
    // Dropped now, so that a waiting spare keeps nothing the callback holds; the other fields are
    // reset by the next `GenFish`.
    fish->callback = {};
    // A script that hands one descriptor to two actors must not have two spawns share it later.
    _fish.Give(fish);
}

Ref<Cat> CatMgr::GenCat(uint8_t catType) {
    FreeList<Cat>& spares = At(_cats, catType);
    // Checked before an actor is taken: one that failed half-way through its preparation would stay among the live.
    if (!DuckLoadMgr::Instance())
        throw Error("Actors need the instance pool");
    // `Destroy` never resets this reference; it tests false once its transform has gone with the
    // root.
    if (!_catPool)
        throw Error("The actor factory has been destroyed");
    Ref<Cat> cat = spares.Take();
    if (!cat)
        cat = catType == 2 ? Ref<Cat>(New<Lynx>()) : catType == 1 ? Ref<Cat>(New<Lion>()) : New<Cat>();
    cat->SetInfo();
    _live.push_back(cat);
    return cat;
}

void CatMgr::RecycleCAT(const Ref<Cat>& cat) {
    // Given back twice, the actor would be handed out twice.
    if (!RemoveFirst(_live, cat))
        return;
    // The list must match the class made for that number: a type 2 actor queued under 1 would be
    // handed out as a walking one.
    At(_cats, cat->GetCatType()).Give(cat);
}

Ref<AvatarLeg> CatMgr::GenAvatarFlag(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad) {
    Ref<AvatarLeg> leg = _avatarLegs.Take();
    return (leg ? leg : New<AvatarLeg>())->SetInfo(iLen, iLoad);
}

void CatMgr::RecycleAvatarFlag(const Ref<AvatarLeg>& leg) {
    _avatarLegs.Give(leg);
}

Ref<AnimLeg> CatMgr::GenAnimFlag(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad) {
    Ref<AnimLeg> leg = _animLegs.Take();
    return (leg ? leg : New<AnimLeg>())->SetInfo(iLen, iLoad);
}

void CatMgr::RecycleAnimFlag(const Ref<AnimLeg>& leg) {
    _animLegs.Give(leg);
}

Ref<MoveLeg> CatMgr::GenMoveLeg(const Ref<Lion>& cat) {
    Ref<MoveLeg> leg = _moveLegs.Take();
    return (leg ? leg : New<MoveLeg>())->SetInfo(cat);
}

void CatMgr::RecycleMoveLeg(const Ref<MoveLeg>& leg) {
    _moveLegs.Give(leg);
}

Ref<JumpLeg> CatMgr::GenJumpLeg(const Ref<Cat>& cat) {
    Ref<JumpLeg> leg = _jumpLegs.Take();
    // `SetInfo` sets the owner alone, so a reused driver relies on its `Del` having stopped the
    // jump and dropped target and callback.
    return (leg ? leg : New<JumpLeg>())->SetInfo(cat);
}

void CatMgr::RecycleJumpLeg(const Ref<JumpLeg>& leg) {
    _jumpLegs.Give(leg);
}

} // namespace Vesk
