/*
 * Keeps a body's animator in step with the states, speeds and blends that callers ask for.
 * ReadyToWork starts the load, OK counts it in, and Combine binds the controller, after which Bind
 * replays the remembered state. SetAnim and PlayAnim note their target in `_playHash`; Update then
 * reads the animator back once a tick, moves `_hash` to the state reached and settles the request
 * outside a transition. UpdateShow only refines the blend value between ticks. After Del, SetInfo
 * must run before the next load.
 */
#include "battle/actors/AnimLeg.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatDefine.h"
#include "battle/actors/CatMgr.h"
#include "battle/actors/StateLegUtil.h"
#include "core/logging/ZLogger.h"
#include "platform/animation/Animator.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/SceneObject.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckPeer.h"

#include <cmath>

namespace Vesk {

namespace {

/// A long step completes any cross-fade, and the animator takes at most one transition in a step.
constexpr float Completing = 9999;

float SpeedOf(float speed) {
    return speed == -1 ? 1 : speed;
}

/// A state plays at 1 / speed: 0 would send the animator an endless speed, and one that is no number, none.
void CheckStateSpeed(float speed) {
    if (!std::isfinite(speed) || speed == 0)
        throw ArgumentError(Format("A state's speed must be finite and not 0, not {0}", speed));
}

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// Drops every occurrence, so an object added twice to one list needs only one removal.
void Remove(std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& object) {
    std::erase(list, object);
}

} // namespace

AnimLeg::~AnimLeg() {
    // The peer was made with a reference to this driver, so it is told first, before the handle is
    // let go of below.
    if (_peer)
        _peer->Forget();
    // Let go of without `Del`, and so with nothing claimed: only the handle goes back.
    if (const Ref<DuckResult> request = std::exchange(_request, nullptr))
        Guarded([&] { request->Del(); });
}

// Resets the handle, state and blend fields only. The object lists, the replacements and the
// animator binding are left as they are; Del is what clears those.
Ref<AnimLeg> AnimLeg::SetInfo(const Ref<ILen>& iLen, const Ref<ILoad>& owner) {
    _owner = owner;
    if (!_peer)
        _peer = New<DuckPeer>(*this, nullptr, this);
    _request = DuckLoadMgr::Instance()->GenDuckResult(iLen, _peer, 1);
    // One part is awaited, the controller, so a single OK completes the count in Check.
    _num = 1;
    _hash = _nexthash = _playHash = 0;
    _stateSet = false;
    // -1 marks that no blend runs (see BlendRuns), so it cannot serve as a blend target.
    _mixValue = -1;
    _cMixValue = 0;
    return Ref(this);
}

Animator* AnimLeg::Live() const {
    return _animReady && _animator ? _animator.get() : nullptr;
}

void AnimLeg::SendMix() {
    if (Animator* animator = Live())
        animator->SetFloat(CatDefine::SpeedStr, _cMixValue);
}

// The value is a state's table id, or -1 for no request. Hash2ID gives -1 for a hash that no table
// names, so asking for such a state sends the same value as clearing the request.
void AnimLeg::SetTrigger(int value) {
    if (Animator* animator = Live())
        animator->SetInteger(CatDefine::TriggerStr, value);
}

// 0 stands for no replacement, so an entry that maps to 0 acts as if it were absent.
int AnimLeg::ReplacementOf(int hash) const {
    const auto found = _replacements.find(hash);
    return found == _replacements.end() ? 0 : found->second;
}

bool AnimLeg::IsStanding(int hash) const {
    return hash == StateLegUtil::StandID || hash == StateLegUtil::CityStandID;
}

void AnimLeg::ReadyToWork(int index) {
    // Refused before the driver forgets that its last load was done.
    Cat::CheckId("index", index);
    const Ref self(this);
    // Declared after `self`, so it runs before that reference is dropped, on every way out,
    // exceptions included.
    const ScopeExit hold([this] { HoldWhileClaiming(); });
    // While this is false, an OK that arrives from inside the request's ReadyToWork only raises
    // `_count` to 1. The Check at the end then reports it, so the owner hears OK after `_load` has
    // been set.
    _loading = false;
    _done = false;
    _count = 0;
    _request->ReadyToWork(index);
    _loading = true;
    // Knock and Combine read this to tell whether the controller changes in this cycle.
    _load = _request->load();
    Check();
}

void AnimLeg::OK() {
    ++_count;
    Check();
}

void AnimLeg::Check() {
    if (_loading && _count == _num) {
        _done = true;
        // The local reference keeps the owner alive through the call, even if the call leads to
        // Del, which clears `_owner`.
        if (const Ref<ILoad> owner = _owner)
            owner->OK();
    }
}

void AnimLeg::Crash(const std::string& log) {
    if (const Ref<ILoad> owner = _owner)
        owner->Crash(log);
}

void AnimLeg::Knock(bool modelLoad) {
    if (_load || modelLoad)
        _Knock();
}

void AnimLeg::Combine(bool modelLoad, const Ref<Animator>& animator) {
    if ((!_load && !modelLoad) || !_loading)
        return;
    const Ref self(this);
    const ScopeExit hold([this] { HoldWhileClaiming(); });
    // Closes the cycle, so a second Combine does nothing until ReadyToWork opens the next one.
    _loading = false;
    _request->Combine();
    const Ref<EngineObject> object = _request->ob();
    // No object leaves the driver unbound and is not reported to the owner as a failure.
    if (!object)
        return;
    const Ref<AnimatorController> controller = As<AnimatorController>(object);
    if (!controller || !animator) {
        ZLogger::Error("[AnimLeg] {0} is no animator controller, or the body has no animator", _request->using_path());
        _animator = animator;
        _animReady = false;
        if (const Ref<ILoad> owner = _owner)
            owner->Crash("");
        return;
    }
    Bind(animator, controller);
}

void AnimLeg::Bind(const Ref<Animator>& animator, const Ref<AnimatorController>& controller) {
    _animator = animator;
    if (!animator || !controller) {
        ZLogger::Error("[AnimLeg] {0}", !animator ? "The body has no animator" : "The controller did not load");
        _animReady = false;
        if (const Ref<ILoad> owner = _owner)
            owner->Crash("");
        return;
    }
    animator->logWarnings = false;
    animator->applyRootMotion = false;
    // Update reads the state back from the animator each tick, so it has to advance even when the
    // body is not visible.
    animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    animator->setController(controller);
    // Another controller may lack other states, so each may be logged anew.
    _namedMissing.clear();
    // Must be set before the calls below: they reach the animator through Live, which gives null
    // until then.
    _animReady = true;
    SetTrigger(-1);
    SendMix();
    animator->speed = 1;
    // Only the hash is remembered while unbound. Clearing `_hash` makes the first state reached
    // count as a change: with 10 remembered, the next tick sees 0 become 10 and switches the
    // objects listed for 10.
    const int remembered = _hash;
    _hash = _nexthash = 0;
    _playHash = remembered;
    PlayAnim(remembered, 0, 1);
}

void AnimLeg::_Knock() {
    // Leaves the current state's objects as if no state were current, but keeps `_hash`, which
    // Bind replays on the next animator.
    SwitchObjects(_hash, 0);
    if (const Ref<Animator> animator = std::exchange(_animator, nullptr); animator)
        animator->setController(nullptr);
    if (BlendRuns()) {
        // A blend from 0 to 1 that is cut off at 0.4 leaves 1, the value that Bind then sends to
        // the next animator.
        _cMixValue = std::exchange(_mixValue, -1);
        _mixTime = 0;
    }
    _animReady = false;
    // Read from the animator at each tick: without one no state loops, and the next owner must not hear of the last.
    _currentLoops = false;
}

void AnimLeg::Dispose() {
    const Ref self(this);
    _loading = _load = _done = false;
    _count = 0;
    _Knock();
    // The handle itself is kept, so ReadyToWork can load through it again; Del gives it up.
    if (_request)
        _request->Dispose();
    HoldWhileClaiming();
}

void AnimLeg::HoldWhileClaiming() {
    if (_peer)
        _peer->HoldWhileClaiming({_request.get()});
}

void AnimLeg::Del() {
    // Given back already: a second return would hand the driver out twice.
    if (!_request)
        return;
    const Ref self(this);
    // Cleared first, so that nothing in the teardown reports to the owner.
    _owner = nullptr;
    // Has to come before the loops below: it hides the objects shown for the current state, and
    // they show everything again.
    _Knock();
    if (const Ref<DuckResult> request = std::exchange(_request, nullptr))
        request->Del();
    HoldWhileClaiming();
    _loading = _load = _done = false;
    for (auto& [hash, list] : _showLists)
        for (const Ref<SceneObject>& object : list)
            SetActive(object, true);
    for (auto& [hash, list] : _unshowLists)
        for (const Ref<SceneObject>& object : list)
            SetActive(object, true);
    for (const Ref<SceneObject>& object : _standObjects)
        SetActive(object, true);
    for (const Ref<SceneObject>& object : _moveObjects)
        SetActive(object, true);
    _showLists.clear();
    _unshowLists.clear();
    _standObjects.clear();
    _moveObjects.clear();
    _replacements.clear();
    // Comes last, when handle, lists and replacements are already cleared, because the factory may
    // hand the driver out again.
    CatMgr::Instance()->RecycleAnimFlag(self);
}

// Goes through the replacement table, so the target may differ from `newHash`. With 10 replaced by
// 20, asking for 10 sets `_fromChangeHash` to 10, `_toChangeHash` to 20 and the target to 20;
// RemReplace uses the pair to find the way back. With `record` false, `_fromChangeHash` keeps the
// earlier request.
void AnimLeg::SetAnim(int newHash, float speed, bool record) {
    CheckStateSpeed(speed);
    if (record)
        _fromChangeHash = newHash;
    const int replacement = ReplacementOf(newHash);
    _toChangeHash = replacement;
    const int target = replacement != 0 ? replacement : newHash;
    if (_animReady) {
        if (target == _hash) {
            PlayAnim(target, 0, speed);
            return;
        }
        _speedHash = target;
        // Forgets the last transition seen, so FollowTransition looks at the next one afresh, even
        // if it leads to the same state.
        _nexthash = 0;
        _playHash = target;
        _speed = SpeedOf(speed);
        NameMissingState(*_animator, target, true);
        SetTrigger(StateLegUtil::Hash2ID(target));
    } else {
        // With no animator to confirm anything, `_hash` itself holds the request until Bind plays
        // it.
        _hash = target;
        _nexthash = 0;
    }
    // Marks the request as pending until SettleRequest finds `_hash` equal to `_playHash`.
    _stateSet = true;
}

void AnimLeg::PlayAnim(int newHash, float rate, float speed) {
    CheckStateSpeed(speed);
    if (!std::isfinite(rate))
        throw ArgumentError(Format("A state cannot be played from the time {0}", rate));
    _fromChangeHash = newHash;
    const int replacement = ReplacementOf(newHash);
    _toChangeHash = replacement;
    const int target = replacement != 0 ? replacement : newHash;
    if (Animator* animator = Live()) {
        _speed = SpeedOf(speed);
        _speedHash = target;
        NameMissingState(*animator, target, false);
        animator->Play(target, 0, rate);
        // The jump needs no transition. Clearing the trigger keeps an earlier SetAnim request from
        // pulling the animator out of the state just played.
        SetTrigger(-1);
        _nexthash = 0;
        _playHash = target;
    } else {
        _hash = target;
    }
    _stateSet = true;
}

void AnimLeg::QuitAnim(int hash) {
    if (hash == _hash || (_stateSet && hash == _playHash))
        SetAnim(StateLegUtil::StandID, -1, true);
}

void AnimLeg::SetReplace(int originHash, int newHash) {
    // An older replacement is undone first. If 10 was replaced by 20 and now gets 30, an actor
    // that is in 20 because 10 was asked for is sent back toward 10, and the new entry then
    // catches it there.
    if (const int old = ReplacementOf(originHash); _replacements.contains(originHash))
        RemReplace(originHash, old);
    _replacements[originHash] = newHash;
    if (originHash == _hash)
        SetAnim(newHash, -1, false);
    if (Animator* animator = Live(); animator && animator->IsInTransition(0)) {
        // The state being crossed into, as the last Update saw it, not a fresh reading.
        _nexthash = _nextInfoHash;
        if (_nexthash == originHash) {
            // Ends the cross-fade into the replaced state, so that the new request starts from a
            // settled state.
            animator->Step(Completing);
            SetAnim(newHash, -1, false);
        }
    }
}

void AnimLeg::RemReplace(int hash, int toChangeHash) {
    const auto found = _replacements.find(hash);
    // Only the pair that is still in force can be removed: once 10 maps to 30, a late removal of
    // 10 to 20 changes nothing.
    if (found == _replacements.end() || found->second != toChangeHash)
        return;
    _replacements.erase(found);
    if (toChangeHash == 0)
        return;
    // The second test makes sure that the state is playing as a replacement. If 20 was asked for
    // in its own right, `_toChangeHash` is not 20 and the actor stays in it; if it stands in for
    // 10, `_fromChangeHash` leads back to 10.
    if (toChangeHash == _hash && toChangeHash == _toChangeHash)
        SetAnim(_fromChangeHash, -1, true);
    if (Animator* animator = Live(); animator && animator->IsInTransition(0)) {
        _nexthash = _nextInfoHash;
        if (_nexthash == toChangeHash && _nexthash == _toChangeHash) {
            animator->Step(Completing);
            SetAnim(hash, -1, true);
        }
    }
}

void AnimLeg::SetMixValue(float value, float time) {
    // Unchecked, a value that is no number reaches the animator, and an endless time is a blend that never ends.
    if (!std::isfinite(value) || !std::isfinite(time))
        throw ArgumentError(Format("A blend's value and time must be finite, not {0} and {1}", value, time));
    // Counted a tick at a time in float, a blend past 2^24 ticks would never reach its end.
    if (static_cast<float>(CatDefine::framePerSecond) * time > float(1 << 24))
        throw ArgumentError(Format("A blend of {0} seconds would never end", time));
    // Nothing can show a blend yet, so the value is taken at once, and Bind sends it.
    if (!_animReady) {
        _cMixValue = value;
        _mixValue = -1;
        return;
    }
    // In floats: 20 * 0.2f is 4, where doubles would give a fifth tick.
    const float ticks = static_cast<float>(CatDefine::framePerSecond) * time;
    // A time of 0 or less sets the value without a blend.
    if (ticks <= 0) {
        _mixValue = -1;
        if (_cMixValue != value) {
            _cMixValue = value;
            SendMix();
        }
    } else if (_cMixValue == value) {
        // The value is already there, so a blend that was leading away from it stops.
        _mixValue = -1;
    } else if (!(BlendRuns() && _mixValue == value && _mixTime == ticks)) {
        // Repeating the request for the running blend does not get here, so its progress is kept.
        // A new target or time starts from the value reached so far, without a jump.
        _fromMixValue = _cMixValue;
        _mixValue = value;
        _mixTimer = 0;
        _mixFakeTimer = 0;
        _mixTime = ticks;
    }
}

// Holds only until the next write: Bind, ResetSpeed and SettleRequest set the animator's speed
// too.
void AnimLeg::SetAnimSpeed(float speed) {
    if (!std::isfinite(speed))
        throw ArgumentError(Format("An animator's speed must be finite, not {0}", speed));
    if (Animator* animator = Live())
        animator->speed = speed;
}

void AnimLeg::FreezeSpeed() {
    if (Animator* animator = Live())
        animator->speed = 0;
}

void AnimLeg::ResetSpeed() {
    // `_speed` is never 0, since CheckStateSpeed turns that away before it is stored. A speed of 2
    // plays at 0.5.
    if (_animator)
        _animator->speed = 1 / _speed;
}

void AnimLeg::RefreshMix() {
    SendMix();
}

void AnimLeg::Update() {
    // A blend goes on counting after its animator has been destroyed, so both have to be idle
    // before the tick can be skipped.
    if (!BlendRuns() && !_animReady)
        return;
    // Showing and hiding objects may run code that gives the actor back.
    const Ref self(this);
    if (BlendRuns())
        TickBlend();
    // Asked again because the blend tick switches objects, which may have unbound the driver.
    if (!_animReady)
        return;
    Animator* animator = Live();
    if (!animator) {
        _animReady = false;
        return;
    }
    FollowCurrentState(*animator);
    // Fetched anew: switching objects in the call above may have unbound or destroyed the
    // animator.
    animator = Live();
    if (!animator)
        return;
    if (animator->IsInTransition(0))
        FollowTransition(*animator);
    else
        SettleRequest(*animator);
}

void AnimLeg::TickBlend() {
    _mixTimer += 1;
    // Over 4 ticks from 0 to 1 the values are 0.25, 0.5 and 0.75, and the fourth tick lands on the
    // target itself. A length of 2.5 ticks ends on the third.
    if (_mixTimer >= _mixTime) {
        _cMixValue = std::exchange(_mixValue, -1);
        UpdateStandMove(_hash);
    } else {
        // Frame steps count from the latest tick, so what they added since the last one is
        // dropped.
        _mixFakeTimer = 0;
        _cMixValue = _fromMixValue + _mixTimer / _mixTime * (_mixValue - _fromMixValue);
        // Objects are split by whether the value is above 0. For values from 0 to 1 that changes
        // only when a blend leaves 0, on its first tick, or arrives at 0, on its last, so the
        // ticks between need no switch.
        if (_mixTimer == 1)
            UpdateStandMove(_hash);
    }
    SendMix();
}

void AnimLeg::FollowCurrentState(Animator& animator) {
    const AnimatorStateInfo current = animator.GetCurrentAnimatorStateInfo(0);
    // Read before the early return, so it is refreshed each tick even when the state stays the
    // same.
    _currentLoops = current.loop;
    if (current.fullPathHash == _hash)
        return;
    SwitchObjects(_hash, current.fullPathHash);
    // Stand and move objects depend on the state only through the stand state, so only entering or
    // leaving it matters here.
    if (_hash == StateLegUtil::StandID || current.fullPathHash == StateLegUtil::StandID)
        UpdateStandMove(current.fullPathHash);
    _hash = current.fullPathHash;
    // A state reached by the controller's own transitions is sent on to its replacement as well.
    // Otherwise, if the state reached is not the replacement on record, the pair is forgotten, so
    // that RemReplace will not return to a request the actor has moved on from.
    if (ReplacementOf(_hash) != 0)
        SetAnim(_hash, -1, true);
    else if (_toChangeHash != 0 && _toChangeHash != _hash)
        _fromChangeHash = _toChangeHash = 0;
}

void AnimLeg::FollowTransition(Animator& animator) {
    _nextInfoHash = animator.GetNextAnimatorStateInfo(0).fullPathHash;
    // Each transition target is handled once, not on every tick of the fade.
    if (_nextInfoHash == _nexthash)
        return;
    _nexthash = _nextInfoHash;
    if (ReplacementOf(_nexthash) != 0) {
        // The fade is finished first, then PlayAnim jumps to the replacement, which it looks up
        // itself.
        animator.Step(Completing);
        PlayAnim(_nexthash, 0, -1);
    }
}

void AnimLeg::SettleRequest(Animator& animator) {
    _nextInfoHash = 0;
    if (_stateSet && _hash == _playHash) {
        _stateSet = false;
        // The request is fulfilled; left set, the trigger could make the controller take the same
        // transition again.
        SetTrigger(-1);
        _playHash = 0;
        if (_speedHash == _hash) {
            // A requested speed of 2 plays at 0.5. `_lastSpeedHash` remembers which state this was
            // for.
            animator.speed = 1 / _speed;
            _speedSet = true;
            _lastSpeedHash = _hash;
        } else {
            animator.speed = 1;
        }
    }
    // The state with its own speed has been left, perhaps without a new request, so its speed must
    // not carry over to the next one.
    if (_speedSet && _hash != _lastSpeedHash) {
        _speedSet = false;
        animator.speed = 1;
    }
}

void AnimLeg::NameMissingState(Animator& animator, int target, bool asked) {
    // 0 asks the animator to keep its state.
    if (target == 0 || _namedMissing.contains(target))
        return;
    const int id = StateLegUtil::Hash2ID(target);
    const Ref<AnimatorController> controller = animator.controller();
    const std::string owner = controller ? controller->name() : std::string();
    // SetAnim works through the trigger and so needs a table id; PlayAnim jumps by hash and needs
    // only the state itself, which is why it passes `asked` as false.
    if (asked && id == -1) {
        ZLogger::Error("[AnimLeg] No state table names the state of hash {0}; the controller {1} is not sent to it",
                       target, owner);
    } else if (!animator.HasState(0, target)) {
        ZLogger::Error("[AnimLeg] The controller {0} has no state {1} (hash {2}); the actor keeps its state", owner, id,
                       target);
    } else {
        return;
    }
    // Reached only after one of the two errors, so a state that is present is checked again at the
    // next request.
    _namedMissing.insert(target);
}

void AnimLeg::UpdateShow(float deltaTime) {
    if (!BlendRuns())
        return;
    // A step that is no number counts as none: added, it sent a blend value that was no number to the animator.
    if (!std::isnan(deltaTime))
        _mixFakeTimer += deltaTime;
    // Ticks done plus the frame time since: in a blend of 4 ticks from 0 to 1, one tick and a
    // frame step of 0.5 give 1.5 / 4, which is 0.375.
    const float elapsed = _mixTimer + _mixFakeTimer;
    // The value stops at the target, but the blend stays open; TickBlend ends it and switches the
    // objects.
    _cMixValue = elapsed >= _mixTime ? _mixValue : _fromMixValue + elapsed / _mixTime * (_mixValue - _fromMixValue);
    SendMix();
}

bool AnimLeg::loopAnim() const {
    // The stand state does not count as looping here, even if its clip loops.
    return _hash != StateLegUtil::StandID && _currentLoops;
}

bool AnimLeg::canPlayHit() const {
    // Stricter than canChangeState: the blend must be at 0 too, so a walking actor does not
    // qualify.
    return _animReady && IsStanding(_hash) && _cMixValue == 0;
}

bool AnimLeg::canChangeState() const {
    return _animReady && IsStanding(_hash);
}

void AnimLeg::SetShowGo(int hash, const Ref<SceneObject>& object) {
    _showLists[hash].push_back(object);
    // Set to fit the current state at once; from then on SwitchObjects changes it only when that
    // state is entered or left.
    SetActive(object, hash == _hash);
}

void AnimLeg::RemShowGo(int hash, const Ref<SceneObject>& object) {
    const auto found = _showLists.find(hash);
    if (found == _showLists.end())
        return;
    // An object taken off is left shown, whatever the current state.
    SetActive(object, true);
    Remove(found->second, object);
    if (found->second.empty())
        _showLists.erase(found);
}

void AnimLeg::SetUnshowGo(int hash, const Ref<SceneObject>& object) {
    _unshowLists[hash].push_back(object);
    SetActive(object, hash != _hash);
}

void AnimLeg::RemUnshowGo(int hash, const Ref<SceneObject>& object) {
    const auto found = _unshowLists.find(hash);
    if (found == _unshowLists.end())
        return;
    SetActive(object, true);
    Remove(found->second, object);
    if (found->second.empty())
        _unshowLists.erase(found);
}

void AnimLeg::SetStandShow(const Ref<SceneObject>& object) {
    _standObjects.push_back(object);
    // Only StandID counts here and in UpdateStandMove, while canPlayHit and canChangeState accept
    // CityStandID as well.
    SetActive(object, _hash == StateLegUtil::StandID && _cMixValue == 0);
}

void AnimLeg::SetMoveShow(const Ref<SceneObject>& object) {
    _moveObjects.push_back(object);
    SetActive(object, _hash == StateLegUtil::StandID && _cMixValue > 0);
}

void AnimLeg::RemoveStandShow(const Ref<SceneObject>& object) {
    SetActive(object, true);
    Remove(_standObjects, object);
}

void AnimLeg::RemoveMoveShow(const Ref<SceneObject>& object) {
    SetActive(object, true);
    Remove(_moveObjects, object);
}

void AnimLeg::ClearShowAndUnShowGo() {
    _showLists.clear();
    _unshowLists.clear();
    _standObjects.clear();
    _moveObjects.clear();
}

void AnimLeg::LetGoOf(const Ref<Transform>& part) {
    // Shown once all lists are done with: showing an object may run code that changes them.
    Objects leaving;
    const auto leaves = [&](const Ref<SceneObject>& object) {
        // Null entries do not match, so they stay listed; SetActive skips them.
        if (!object || !object->transform()->IsChildOf(part))
            return false;
        leaving.push_back(object);
        return true;
    };
    EraseFromLists(leaves);
    for (const Ref<SceneObject>& object : leaving)
        SetActive(object, true);
}

void AnimLeg::ForgetParked() {
    // Another actor's object, listed here, went back to the pool with that actor: the pool has set it as its next
    // holder should get it, and once taken it is that holder's to show or hide.
    const auto parked = [](const Ref<SceneObject>& object) {
        return object && DuckLoadMgr::IsParked(*object->transform());
    };
    EraseFromLists(parked);
}

void AnimLeg::EraseFromLists(const std::function<bool(const Ref<SceneObject>&)>& erases) {
    for (auto* lists : {&_showLists, &_unshowLists})
        for (auto list = lists->begin(); list != lists->end();) {
            std::erase_if(list->second, erases);
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns. A state whose list becomes empty loses its entry.
            list = list->second.empty() ? lists->erase(list) : std::next(list);
        }
    std::erase_if(_standObjects, erases);
    std::erase_if(_moveObjects, erases);
}

// The old state is undone before the new one is applied, so an object shown in both 10 and 20 is
// hidden and then shown again when 10 gives way to 20. Within the new state showing comes last and
// wins over hiding. 0 means no state on that side.
void AnimLeg::SwitchObjects(int from, int to) {
    ForgetParked();
    // Copies: showing an object may run code that changes the lists.
    if (from != 0) {
        if (const auto found = _unshowLists.find(from); found != _unshowLists.end())
            for (const Ref<SceneObject>& object : Objects(found->second))
                SetActive(object, true);
        if (const auto found = _showLists.find(from); found != _showLists.end())
            for (const Ref<SceneObject>& object : Objects(found->second))
                SetActive(object, false);
    }
    if (to != 0) {
        if (const auto found = _unshowLists.find(to); found != _unshowLists.end())
            for (const Ref<SceneObject>& object : Objects(found->second))
                SetActive(object, false);
        if (const auto found = _showLists.find(to); found != _showLists.end())
            for (const Ref<SceneObject>& object : Objects(found->second))
                SetActive(object, true);
    }
}

// Takes the state as an argument because FollowCurrentState calls it before `_hash` has moved on.
// Outside the stand state both groups are hidden.
void AnimLeg::UpdateStandMove(int state) {
    ForgetParked();
    const bool standState = state == StateLegUtil::StandID;
    const bool walking = standState && _cMixValue > 0;
    for (const Ref<SceneObject>& object : Objects(_moveObjects))
        SetActive(object, walking);
    // Runs second, so an object in both groups ends up as the stand group has it.
    for (const Ref<SceneObject>& object : Objects(_standObjects))
        SetActive(object, standState && !walking);
}

} // namespace Vesk
