#include "ui_presentation/motion/TimelineDirectorHelper.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/animation/Animator.h"
#include "platform/animation/timeline/EventTrack.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "resources/handles/LoadObjItem.h"
#include "ui_presentation/motion/UIMGConfigPlayer.h"
#include "ui_presentation/motion/UIMGItemListPreview.h"
#include "ui_presentation/motion/UIMGPlayAnimation.h"

#include <cmath>

namespace Vesk {
namespace {

constexpr int MutedIndexesSeen = 50;

/// A speed that does not bring the time down to 0 would leave reverse play running for ever.
bool IsReverseSpeed(float speed) {
    return std::isfinite(speed) && speed > 0;
}

void RequireReverseSpeed(float speed) {
    if (!IsReverseSpeed(speed))
        throw ArgumentError(Format("Reverse play needs a speed above 0, not {0}", speed));
}

} // namespace

Ref<TimelineDirectorHelper> TimelineDirectorHelper::Create(const Ref<SceneObject>& object) {
    const Ref<Director> director = object ? object->GetComponent<Director>() : nullptr;
    auto helper = Ref<TimelineDirectorHelper>::Adopt(new TimelineDirectorHelper(director));
    if (!director) {
        ZLogger::Error("TimelineDirectorHelper {0} has no PlayableDirector", object ? object->name() : "null");
        return helper;
    }
    helper->RecordBindings();
    return helper;
}

Ref<TimelineDirectorHelper> TimelineDirectorHelper::Create(int index) {
    Ref<SceneObject> system = SceneObject::Find(SystemPath);
    if (!system) {
        const Ref<SceneObject> root = SceneObject::Find("URoot");
        system = SceneObject::Create("TimelineSystem");
        if (root)
            system->transform()->SetParent(root->transform(), false);
    }
    const std::string name = Format("{0}", index);
    Ref<Transform> found = system->transform()->Find(name);
    bool isCtor = false;
    if (!found) {
        const Ref<SceneObject> created = SceneObject::Create(name);
        created->transform()->SetParent(system->transform(), false);
        found = created->transform();
        isCtor = true;
    }
    const Ref<Director> director = found->sceneObject()->AddComponent<Director>();
    director->playOnAwake = false;
    auto helper = Ref<TimelineDirectorHelper>::Adopt(new TimelineDirectorHelper(director));
    helper->_isCtor = isCtor;
    return helper;
}

void TimelineDirectorHelper::RecordBindings() {
    _bindings.clear();
    const Ref<TimelineAsset> asset = _pd ? _pd->timeline() : nullptr;
    if (!asset)
        return;
    for (const Ref<Track>& track : asset->GetOutputTracks())
        _bindings.try_emplace(track->name, track);
}

Delegate<void(const Ref<Director>&)> TimelineDirectorHelper::StoppedListener() {
    return {this, &TimelineDirectorHelper::OnDirectorStopped};
}

void TimelineDirectorHelper::OnDirectorStopped(const Ref<Director>&) {
    RaiseFinish();
}

void TimelineDirectorHelper::RaiseFinish() {
    // The callbacks are the scripts'. One that raises is logged, so that the others run and the stop that raised them,
    // a reset or a teardown among them, goes on.
    const Multicast<void()> callbacks = _finishCB;
    callbacks.ForEach([](const Action& callback) { Guarded(callback); });
}

void TimelineDirectorHelper::InitEvents(const Action& action) {
    _finishCB.Clear();
    AddEvents(action);
}

void TimelineDirectorHelper::AddEvents(const Action& action) {
    if (!action)
        return;
    _finishCB += action;
    if (_pd && !_isListening) {
        _pd->stopped += StoppedListener();
        _isListening = true;
    }
}

void TimelineDirectorHelper::LoadTimelineAsset(std::string path, Action success, Action error) {
    ++_refCount;
    if (_hasFailed) {
        if (error)
            error();
        return;
    }
    if (_isLoaded) {
        if (success)
            success();
        return;
    }
    // A caller that comes while the load is under way hears how it ends, as the first one does: told at once, it
    // would bind its tracks to no asset yet, and never learn of a failure.
    _waiting.push_back({std::move(success), std::move(error)});
    if (_lgo || _isLoading)
        return;
    _isLoading = true;
    const uint64_t load = ++_loads;
    const Ref self(this);
    const Ref<LoadObjItem> handle = LoadObjItem::Create(
        std::move(path), [self, load](Ref<EngineObject> asset) { self->OnAssetLoaded(load, asset); },
        [self, load] { self->OnAssetFailed(load); });
    _isLoading = false;
    // A cached asset answers inside the call, and its callback may already have let go of it.
    if (load != _loads)
        return handle->Dispose();
    _lgo = handle;
}

void TimelineDirectorHelper::OnAssetLoaded(uint64_t load, const Ref<EngineObject>& asset) {
    if (load != _loads)
        return;
    if (_pd)
        _pd->setTimeline(As<TimelineAsset>(asset));
    RecordBindings();
    _isLoaded = true;
    const Ref self(this);
    // A caller may let go of the asset in its callback: those after it then hear that it is not there.
    for (const Caller& caller : std::exchange(_waiting, {})) {
        if (_refCount <= 0)
            break;
        if (const Action& callback = load == _loads ? caller.success : caller.error)
            Guarded(callback);
    }
}

void TimelineDirectorHelper::OnAssetFailed(uint64_t load) {
    if (load != _loads)
        return;
    _hasFailed = true;
    TellWaitingOfFailure();
}

void TimelineDirectorHelper::TellWaitingOfFailure() {
    const Ref self(this);
    for (const Caller& caller : std::exchange(_waiting, {})) {
        if (_refCount <= 0)
            break;
        if (caller.error)
            Guarded(caller.error);
    }
}

void TimelineDirectorHelper::AddGameObjectBinding(const std::string& trackName, const Ref<SceneObject>& object) {
    const Ref<Track>* found = FindValue(_bindings, trackName);
    if (!_pd || !_pd->timeline() || !found || !object)
        return;
    const TypeRef type = (*found)->bindingType();
    Ref<EngineObject> target;
    if (type.get() == &TypeOf<Animator>())
        target = object->GetOrAddComponent<Animator>();
    else if (!type || type.get() == &TypeOf<SceneObject>())
        target = object;
    else
        target = object->GetComponent(type);
    _pd->SetBinding(*found, target);
}

void TimelineDirectorHelper::AddGameObjectBindingByList(const Ref<LuaTable>& list) {
    if (!list)
        return;
    for (const Any& key : list->Keys()) {
        if (!key.TryGet<int64_t>())
            continue;
        const auto pair = list->Get<Ref<LuaTable>>(key);
        if (pair)
            AddGameObjectBinding(pair->Get<std::string>(int64_t(1)), pair->Get<Ref<SceneObject>>(int64_t(2)));
    }
}

void TimelineDirectorHelper::ClearGameObjectBinding(const std::string& trackName) {
    if (const Ref<Track>* found = FindValue(_bindings, trackName); found && _pd && _pd->timeline())
        _pd->SetBinding(*found, nullptr);
}

void TimelineDirectorHelper::OnPlay() {
    EndReverse();
    if (_pd)
        _pd->Play();
}

void TimelineDirectorHelper::OnPause() {
    if (_pd)
        _pd->Pause();
}

void TimelineDirectorHelper::OnResume() {
    if (_pd)
        _pd->Resume();
}

void TimelineDirectorHelper::OnStop(bool noCallback) {
    if (!_pd)
        return;
    if (noCallback && _finishCB) {
        // Another listener of the director, a script's, may raise: the callbacks come back all the same.
        const ScopeExit restore([this, callbacks = std::exchange(_finishCB, {})] { _finishCB = callbacks; });
        _pd->Stop();
        return;
    }
    _pd->Stop();
}

void TimelineDirectorHelper::OnReset(bool noCallback) {
    if (!_pd)
        return;
    _pd->setTime(_pd->duration());
    _pd->Evaluate();
    OnStop(noCallback);
}

void TimelineDirectorHelper::OnSkipEventTrack(bool noCallback) {
    if (!_pd || !_pd->timeline())
        return;
    for (const Ref<Track>& track : std::vector(_pd->timeline()->tracks)) {
        if (&track->GetType() != &TypeOf<EventTrack>())
            continue;
        const Ref<Track>* bound = FindValue(_bindings, track->name);
        const Ref<SceneObject> target = bound ? As<SceneObject>(_pd->GetBinding(*bound)) : nullptr;
        if (!target)
            continue;
        // Kept as the scripts know it: the flag reaches the players as it is. A player's finish callback that raises
        // is logged, so that the players of the later tracks are still skipped.
        Guarded([&] {
            if (const Ref<UIMGConfigPlayer> player = target->GetComponent<UIMGConfigPlayer>())
                player->SkipContentStatus();
            else if (const Ref<UIMGPlayAnimation> animation = target->GetComponent<UIMGPlayAnimation>())
                animation->SkipAniStatus(noCallback);
            else if (const Ref<UIMGItemListPreview> list = target->GetComponent<UIMGItemListPreview>())
                list->SkipListStatus(noCallback);
        });
    }
}

void TimelineDirectorHelper::SetTime(float time, bool setPause) {
    CheckTime(time);
    if (!_pd)
        return;
    _pd->setTime(time);
    _pd->Evaluate();
    if (setPause)
        _pd->Pause();
}

void TimelineDirectorHelper::CheckTime(float time) {
    // The director would stand at that time for good, and every clip would be sampled there.
    if (!std::isfinite(time))
        throw ArgumentError(Format("A timeline cannot be set to the time {0}", time));
}

void TimelineDirectorHelper::SetTimeUpdateMode(DirectorUpdateMode mode) {
    if (_pd)
        _pd->updateMode = mode;
}

DirectorUpdateMode TimelineDirectorHelper::GetTimeUpdateMode() const {
    return _pd ? _pd->updateMode : DirectorUpdateMode::GameTime;
}

void TimelineDirectorHelper::SetWrapMode(DirectorWrapMode mode) {
    if (_pd)
        _pd->wrapMode = mode;
}

DirectorWrapMode TimelineDirectorHelper::GetWrapMode() const {
    return _pd ? _pd->wrapMode : DirectorWrapMode::None;
}

void TimelineDirectorHelper::Mute(const Ref<Track>& track, bool muted) const {
    if (track->children.empty()) {
        track->muted = muted;
        return;
    }
    for (const Ref<Track>& child : track->children)
        child->muted = muted;
}

void TimelineDirectorHelper::OnMuteOtherGroups(const std::string& group) {
    if (!_pd || !_pd->timeline())
        return;
    for (const Ref<Track>& track : _pd->timeline()->tracks)
        Mute(track, track->name != group);
}

void TimelineDirectorHelper::OnMuteGroup(const std::string& group, bool isMuteBack) {
    if (!_pd || !_pd->timeline())
        return;
    const auto& tracks = _pd->timeline()->tracks;
    if (const auto found = std::ranges::find(tracks, group, [](const Ref<Track>& track) { return track->name; });
        found != tracks.end())
        Mute(*found, !isMuteBack);
}

void TimelineDirectorHelper::OnMuteTrack(const std::string& trackName, bool isMuteBack) {
    if (!_pd || !_pd->timeline())
        return;
    const std::vector<Ref<Track>> tracks = _pd->timeline()->GetOutputTracks();
    if (const auto found = std::ranges::find(tracks, trackName, [](const Ref<Track>& track) { return track->name; });
        found != tracks.end())
        Mute(*found, !isMuteBack);
}

void TimelineDirectorHelper::OnMuteTracksByIdx(const Ref<LuaTable>& indexes) {
    if (!_pd || !_pd->timeline() || !indexes)
        return;
    std::vector<int64_t> listed;
    for (const Any& key : indexes->Keys()) {
        if (std::ssize(listed) >= MutedIndexesSeen)
            break;
        listed.push_back(indexes->Get<int64_t>(key));
    }
    const std::vector<Ref<Track>> tracks = _pd->timeline()->GetOutputTracks();
    for (size_t i = 0; i < tracks.size(); ++i)
        Mute(tracks[i], !Contains(listed, static_cast<int64_t>(i)));
}

bool TimelineDirectorHelper::GetPlayState() const {
    return _pd && _pd->isPlaying();
}

void TimelineDirectorHelper::OnDispose() {
    EndReverse();
    if (_pd) {
        _pd->Stop();
        // Only this helper's listener: other helpers of the same director still hear its stops.
        if (_isListening)
            _pd->stopped -= StoppedListener();
    }
    _isListening = false;
    _finishCB.Clear();
    _bindings.clear();
}

void TimelineDirectorHelper::OnClearAsset() {
    // A failure belongs to the asset that is let go: the next load tries again.
    _hasFailed = false;
    _isLoaded = false;
    // Whatever answer the load would still give is for the asset that is let go.
    ++_loads;
    // A cached asset arrives while its handle is still being made, which is disposed once it is.
    const Ref<LoadObjItem> handle = std::exchange(_lgo, nullptr);
    if ((handle || _isLoading) && _pd)
        _pd->setTimeline(nullptr);
    if (handle)
        handle->Dispose();
    // The callers of a load under way would otherwise wait for good.
    TellWaitingOfFailure();
}

void TimelineDirectorHelper::OnDestroy() {
    // A caller that lets go again, after the last one, is not counted: below 0, the next caller's letting go would
    // take the asset from the one after it.
    _refCount = std::max(_refCount - 1, 0);
    if (_refCount > 0)
        return;
    const Ref self(this);
    // Every caller has let go, and hears nothing more.
    _waiting.clear();
    OnDispose();
    OnClearAsset();
    if (_isCtor && _pd)
        DestroyImmediate(_pd->sceneObject());
}

double TimelineDirectorHelper::GetDuration() const {
    return _pd ? _pd->duration() : 0;
}

double TimelineDirectorHelper::GetCurTime() const {
    return _pd ? _pd->time() : 0;
}

void TimelineDirectorHelper::SetReverse(Action action) {
    if (!_pd)
        return;
    RequireReverseSpeed(speed);
    EndReverse();
    OnStop(true);
    _pd->setTime(_pd->duration());
    _pd->Evaluate();
    _backPlay = BaseCoroutineHelper::Instance()->StartCoroutine(PlayBackwards(Ref(this), std::move(action)));
}

void TimelineDirectorHelper::EndReverse() {
    // One stopped from outside is only forgotten: its core may be gone, and stopping it there is an error.
    if (const Ref<Task> task = std::exchange(_backPlay, nullptr); task && task->isRunning())
        BaseCoroutineHelper::Instance()->StopCoroutine(task);
}

Routine TimelineDirectorHelper::PlayBackwards(Ref<TimelineDirectorHelper> helper, Action action) {
    while (true) {
        co_await WaitSeconds{Time::unscaledDeltaTime() * 0.001f};
        const Ref<Director> director = helper->_pd;
        if (!director)
            co_return;
        if (!IsReverseSpeed(helper->speed)) {
            helper->_backPlay = nullptr;
            RequireReverseSpeed(helper->speed);
        }
        const double time = director->time() - helper->speed * Time::unscaledDeltaTime();
        director->setTime(std::max(time, 0.0));
        director->Evaluate();
        if (time < 0)
            break;
    }
    helper->_backPlay = nullptr;
    if (action)
        action();
}

} // namespace Vesk
