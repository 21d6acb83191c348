#pragma once

#include "platform/animation/timeline/Director.h"
#include "platform/script/LuaValue.h"
#include "platform/tasks/Task.h"

namespace Vesk {

class LoadObjItem;

/// What the scripts and the loading screen play timelines with: a director, the asset that it loads with a count of
/// references, bindings by track name, muting by group, track or index, skipping the players on event tracks, and
/// playing backwards. A helper whose object has no director does nothing, and gives 0 or false.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") TimelineDirectorHelper final : public Object {
public:
    static constexpr std::string_view SystemPath = "URoot/TimelineSystem";

    /// Uses the director on the object.
    CONSTRUCTOR static Ref<TimelineDirectorHelper> Create(const Ref<SceneObject>& object);
    /// A new director on the object named by the index under "URoot/TimelineSystem", which is made when missing.
    CONSTRUCTOR static Ref<TimelineDirectorHelper> Create(int index);

    /// Replaces, or adds to, the callbacks that every stop runs. None clears, or adds nothing.
    void InitEvents(const Action& action);
    void AddEvents(const Action& action);

    /// Counts a reference. The first call starts the load; later ones hear how it ends, and once it has ended succeed
    /// at once, or fail again after a failure.
    void LoadTimelineAsset(std::string path, Action success, Action error);
    /// A track name without a binding, or no asset, is passed over.
    void AddGameObjectBinding(const std::string& trackName, const Ref<SceneObject>& object);
    /// A table of {track name, object} pairs.
    void AddGameObjectBindingByList(const Ref<LuaTable>& list);
    void ClearGameObjectBinding(const std::string& trackName);

    /// Ends a backward play.
    void OnPlay();
    void OnPause();
    void OnResume();
    void OnStop(bool noCallback);
    /// Shows the end, then stops.
    void OnReset(bool noCallback);
    /// Skips the motion-graphics players on the objects bound to event tracks. A finish callback that raises is
    /// logged, and the other players are still skipped.
    void OnSkipEventTrack(bool noCallback);
    /// Throws ArgumentError for a time that is not finite.
    void SetTime(float time, bool setPause);
    NO_SCRIPT static void CheckTime(float time);
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const;
    void SetWrapMode(DirectorWrapMode mode);
    DirectorWrapMode GetWrapMode() const;

    /// Plays that root track and mutes every other one.
    void OnMuteOtherGroups(const std::string& group);
    /// The first root track of that name; `isMuteBack` unmutes it.
    void OnMuteGroup(const std::string& group, bool isMuteBack);
    /// The first output track of that name; `isMuteBack` unmutes it.
    void OnMuteTrack(const std::string& trackName, bool isMuteBack);
    /// Plays the output tracks whose indexes, from 0, stand among the table's first 50 values, and mutes the rest.
    void OnMuteTracksByIdx(const Ref<LuaTable>& indexes);

    bool GetPlayState() const;
    /// Stops with the callbacks, then forgets them and the bindings.
    void OnDispose();
    /// Lets go of the asset. The callers of a load still under way hear that it failed.
    void OnClearAsset();
    /// Drops a reference; the last one disposes, unloads and destroys a director object that this made.
    void OnDestroy();
    double GetDuration() const;
    double GetCurTime() const;
    /// Plays from the end back to 0 at `speed`, in unscaled time, then calls the action. A second call replaces the
    /// first play without calling its action. A speed that is not a number above 0 throws ArgumentError, here or, when
    /// a script sets it during play, in the step that meets it, which ends the play without its action.
    void SetReverse(Action action);

    int _refCount = 0;
    float speed = 1;

    NO_SCRIPT const Ref<Director>& director() const { return _pd; }

private:
    explicit TimelineDirectorHelper(Ref<Director> director) : _pd(std::move(director)) {}

    void RecordBindings();
    void OnAssetLoaded(uint64_t load, const Ref<EngineObject>& asset);
    void OnAssetFailed(uint64_t load);
    /// Gives each caller of the load under way its error callback.
    void TellWaitingOfFailure();
    void Mute(const Ref<Track>& track, bool muted) const;
    void EndReverse();
    static Routine PlayBackwards(Ref<TimelineDirectorHelper> helper, Action action);
    /// The director's stopped event reaches this helper through the one listener, which compares equal to itself.
    Delegate<void(const Ref<Director>&)> StoppedListener();
    void OnDirectorStopped(const Ref<Director>& director);
    void RaiseFinish();

    Ref<Director> _pd;
    Ref<LoadObjItem> _lgo;
    /// The asset's first track of each name.
    OrderedMap<std::string, Ref<Track>> _bindings;
    bool _isCtor = false;
    bool _isLoading = false;
    bool _isLoaded = false;
    bool _hasFailed = false;
    /// The callers of a load that is still under way.
    struct Caller {
        Action success, error;
    };
    std::vector<Caller> _waiting;
    /// Counts the loads started, and each letting go of the asset, so that an answer for an asset let go is known.
    uint64_t _loads = 0;
    Multicast<void()> _finishCB;
    bool _isListening = false;
    Ref<Task> _backPlay;
};

} // namespace Vesk
