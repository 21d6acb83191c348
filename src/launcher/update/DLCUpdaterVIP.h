#pragma once

#include "diagnostics/telemetry/LogRespondData.h"
#include "platform/object/Object.h"
#include "platform/tasks/Routine.h"

#include <vector>

namespace Vesk {

class GameResVerEntry;
class SWDownloadFile;

/// One background download of an optional-content level: the files it lacks, one at a time, then the level is
/// recorded. Everything it hands out goes through a token that `Kill` drops, so a late result of a killed run does
/// nothing.
class SCRIPT_CLASS("Vesk") DLCItem final : public Object {
public:
    using OnSize = Delegate<void(int64_t size)>;
    using OnDownloaded = Delegate<void(int result)>;
    using OnProgress = Delegate<void(std::string text, float progress)>;

    PROPERTY bool alive() const { return _lock != nullptr; }
    PROPERTY int dlc() const { return _dlc; }

    PATCHABLE void StartDLC(int dlc, OnSize onSize, OnDownloaded onDownloaded, OnProgress onDownloadProgress);
    /// Hands the callbacks of a later request to this run. A known size and the progress so far are given at once.
    PATCHABLE void ReSet(OnSize onSize, OnDownloaded onDownloaded, OnProgress onDownloadProgress);
    void SetSpeedLimit(float speed);
    void SetWaitFrame(int frames);
    void Stop();
    void Continue();
    void Kill();

    /// The fraction done, and a text of the two amounts in bytes, kilobytes or megabytes.
    static std::string GenProgress(int64_t count, int64_t size, OUT float& progress);

    /// Frames left before the next file may start.
    int waitForFrame = 0;

private:
    Routine DLC(Ref<Object> myLock);
    void DLCDown(const Ref<Object>& myLock);
    void OnFileSaved(const Ref<Object>& myLock, int result, const std::string& info);
    /// Kills the run first, since the callback may start the next one.
    void Finish(int result);
    void ReportProgress(int64_t count);

    bool _loading = false;
    Ref<Object> _lock;
    int _dlc = 0;
    int64_t _size = -1;
    int64_t _count = 0;
    int _index = -1;
    std::vector<Ref<GameResVerEntry>> _list;
    bool _stop = false;
    float _speed = 0;
    int _waitFrame = 0;
    Ref<SWDownloadFile> _loader;
    std::string _url;
    std::string _md5;

    // One set of callbacks for whichever run is current.
    static inline OnSize _onSize;
    static inline OnDownloaded _onDownloaded;
    static inline OnProgress _onDownloadProgress;
};

/// How scripts download optional content in the background, one level at a time, with a speed limit and a pause
/// between files. Main thread only.
class SCRIPT_CLASS("Vesk") DLCUpdaterVIP {
public:
    using SwitchCdnFunc = Delegate<void()>;

    /// Where failures are reported, and what moves to another content server after a failed download. The start-up
    /// sets both and the main component clears them.
    NO_SCRIPT static inline LogRespondData::SimLogRespond simLogRespond;
    NO_SCRIPT static inline SwitchCdnFunc switchCdn;
    static inline bool supportBreakPointResume = false;
    /// In KiB per second.
    static constexpr float DEFAULT_SPEED_LIMIT = 512;

    static int GetCurrentDLC();
    static int GetMaxDLC();
    /// The level that a download aims at: the one set, unless it is 0 or beyond the last.
    PROPERTY static int downDLC();
    PROPERTY static void setDownDLC(int level) { _downDLC = level; }
    PROPERTY static int waitFrame() { return _waitFrame; }
    PROPERTY static void setWaitFrame(int frames);
    PROPERTY static float speedLimit() { return _speedLimit; }
    PROPERTY static void setSpeedLimit(float speed);
    PROPERTY static float minLastTime();
    PROPERTY static void setMinLastTime(float seconds);
    PROPERTY static bool loading() { return _item != nullptr; }

    /// A request for the running level only takes over its callbacks; any other replaces the run. Throws for a level
    /// outside 1 to `GetMaxDLC`.
    PATCHABLE static void DownloadDLC(int dlc, DLCItem::OnSize onSize, DLCItem::OnDownloaded onDownloaded,
                                      DLCItem::OnProgress onDownloadProgress);
    static void Stop();
    static void Continue();
    PATCHABLE static void KillDLC();

private:
    static inline int _waitFrame = 0;
    static inline float _speedLimit = DEFAULT_SPEED_LIMIT;
    static inline Ref<DLCItem> _item;
    static inline int _downDLC = 0;
};

} // namespace Vesk
