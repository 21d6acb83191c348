#include "launcher/update/GameUpdateRun.h"

#include "core/device/DevBaseConfig.h"
#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/driver/MomentScreenshots.h"
#include "launcher/driver/ReportTo.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "launcher/packages/WindowPkgDownloader.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/GameVersionMgrHelper.h"
#include "launcher/update/UMainHelper.h"
#include "launcher/update/UMainUpdateHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Clock.h"
#include "platform/device/Time.h"
#include "platform/io/LockFile.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "ui_presentation/loading/GameLoadingHelper.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

namespace Vesk {

namespace fs = std::filesystem;

/// Everything one run shares with its dialogs and progress callbacks.
struct GameUpdateRun::State {
    GameVersionMgr::Packages pkgList;
    int64_t pkgListSize = 0;
    int64_t singleFilesTotalSize = 0;
    int64_t allFileTotalSize = 0;
    int64_t hasDownloadedSize = 0;
    int64_t curDownloadedSize = 0;
    float pkgUpdatedProg = 0;
    float singleFilesUpdatedProg = 0;
    float pkgUpdateProgPercent = 0;
    float singleFilesUpdateProgPercent = 1;
    float downloadPkgPercent = 0;
    float verifyPkgPercent = 0;
    float unzipPkgPercent = 0;
    float upVerPkgPercent = 0;
    std::string updateTips;
    bool isSilence = false;
    bool isShowTotalProg = false;
    int totalDownloadCount = 1;
    bool updateConfirmAgree = false;
    bool waitForUpdateConfirm = false;
    bool needSpecialSet = false;
    /// The package at work: where its phase began, and for dialog 2 the bytes still to come.
    float curPkgProg = 0;
    /// Seconds of unscaled time before which no further network dialog is shown in this attempt.
    float notConfrimTime = 0;
    bool dialogOpen = false;

    float Overall() const {
        return pkgUpdatedProg * pkgUpdateProgPercent + singleFilesUpdatedProg * singleFilesUpdateProgPercent;
    }

    void Refresh() {
        GameUpdateRun::_progress = std::clamp(Overall(), 0.0f, 1.0f);
        NoteProgress();
        UMainHelper::OnUpdateProgress(updateTips, isSilence, GameUpdateRun::_progress, isShowTotalProg,
                                      hasDownloadedSize, curDownloadedSize, allFileTotalSize);
    }

    /// A picture of the update on its way, when one is asked for: the first frame whose bar is neither empty nor full.
    static void NoteProgress() {
        if (GameUpdateRun::_progress > 0 && GameUpdateRun::_progress < 1)
            MomentScreenshots::Reach("update");
    }

    std::string Step(int i) const { return Format("[{0}/{1}]", i + 1, totalDownloadCount); }

    /// The package's progress, with `finished` of its `size` bytes done, and its share of the package's weight.
    void UpdatePkgProgressToProg(int64_t size, int64_t finished, int i, float share, std::string_view key, bool whole) {
        pkgUpdatedProg = Fraction(whole ? size : finished) * share + curPkgProg;
        updateTips = Format("{0}{1}   {2:0.0} / {3:0.0} MB", TPHelper::I18NGetContent(key), Step(i),
                            DoneMB(finished, size), UMainHelper::CeilMB(size));
        Refresh();
    }

    /// Of the package bytes; a run without packages has done none of them.
    float Fraction(int64_t bytes) const {
        return pkgListSize > 0 ? static_cast<float>(bytes) / static_cast<float>(pkgListSize) : 0;
    }
};

namespace {

/// What a package is called while it downloads.
const std::string& PackageTmpSuffix = GameCommPaths::DownloadTMPSuffixs[5];

/// A package already in place is taken by its size, within this many bytes.
constexpr uint64_t PackageSizeTolerance = 5;

/// Packages above this are never attempted.
constexpr int64_t LargestPackage = int64_t(1) << 31;

/// Sizes come from the server's lists and configuration: their sums wrap rather than overflow, as the version list's
/// own sums do.
int64_t Plus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t Minus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

/// In bytes: as floats, a package of a gigabyte passed for its size with 64 bytes more or less, and a stale one of a
/// nearly equal size was unpacked in place of the listed one.
bool IsNearlyOfSize(int64_t length, int64_t size) {
    const uint64_t apart = length >= size ? static_cast<uint64_t>(length) - static_cast<uint64_t>(size)
                                          : static_cast<uint64_t>(size) - static_cast<uint64_t>(length);
    return apart < PackageSizeTolerance;
}

/// Once the single files have brought every file up to the server's, a package that was not applied (given up after
/// its attempts, too large, or left to single files by the rules) holds nothing that the install lacks. It is
/// recorded as installed: otherwise every later start downloaded it whole, to apply none of it.
/// Gives whether the install holds every file that the server lists.
bool RecordPackagesLeftToSingleFiles(GameVersionMgr& versions) {
    GameVersionMgr::Resources outstanding;
    int64_t outstandingBytes = 0;
    GameVersionMgrHelper::CollectNeedToUpdateGameReses(outstanding, outstandingBytes);
    if (!outstanding.empty())
        return false;
    GameVersionMgr::Packages left;
    int64_t listBytes = 0;
    int64_t totalBytes = 0;
    versions.CollectUpdatePkgs(left, listBytes, totalBytes);
    for (const Ref<GameUpdatePkgVerEntry>& package : left)
        versions.MarkPkgUpdated(package->filePath);
    return true;
}

/// The package's file is in the package folder already, from an earlier start, and is not fetched again.
bool IsInPlace(const GameUpdatePkgVerEntry& package);

/// Bytes of the packages from `first` on that are still to come over the network.
int64_t PackageBytesToFetch(const GameVersionMgr::Packages& packages, size_t first) {
    int64_t bytes = 0;
    for (size_t i = first; i < packages.size(); ++i)
        if (!IsInPlace(*packages[i]))
            bytes = Plus(bytes, packages[i]->byteSize);
    return bytes;
}

bool IsUpdatePackage(const std::string& path) {
    return path.starts_with("up_bb_") || path.starts_with("up_c_");
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

/// What a download has fetched into the temporary file: the Android side writes it there itself, the threaded
/// downloader into its own partial file beside it.
int64_t PartialSize(const std::string& temporary) {
    return std::max(FileSize(temporary), FileSize(temporary + SWDownloadFile::TMP_DOWNLOAD_SUFFIX));
}

bool IsInPlace(const GameUpdatePkgVerEntry& package) {
    const std::string local = PathUtils::upRoot() + "/" + FileName(package.filePath);
    return fs::is_regular_file(local) && IsNearlyOfSize(FileSize(local), package.byteSize);
}

/// Deletes what the folder holds of packages that this run does not list. Partial downloads stay for resuming.
void CleanPackageFolder(const GameVersionMgr::Packages& packages) {
    const std::string folder = PathUtils::upRoot();
    if (!fs::is_directory(folder))
        return;
    std::string filter;
    for (const Ref<GameUpdatePkgVerEntry>& package : packages) {
        const std::string name = FileName(package->filePath);
        filter.append(name).append(" ").append(name).append(PackageTmpSuffix).append(" ");
    }
    for (const std::string& file : FileUtils::ListFiles(folder)) {
        const std::string name = FileName(file);
        if (filter.find(name.substr(0, name.find('.'))) == std::string::npos &&
            !UMainHelper::IsPackageFileInUse(file)) {
            ZLogger::Warning("更新文件夹中的文件({0})不需要，删除, 过滤的文件有：({1})", file, filter);
            FileUtils::DeleteFile(file);
        }
    }
}

void Report(int code, const std::string& message) {
    ReportTo(GameUpdater::simLogRespond, code, message);
}

std::string UniversalTimeNow() {
    // The one real clock, so that a frozen test clock holds here too.
    const std::time_t now = std::chrono::system_clock::to_time_t(Clock::Now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

void Ask(std::string message, std::string button, Action onConfirm, float seconds) {
    if (GameUpdateRun::showConfirm)
        GameUpdateRun::showConfirm(TPHelper::I18NGetContent("Prompt"), std::move(message),
                                   TPHelper::I18NGetContent(button), std::move(onConfirm), seconds);
}

void Hide() {
    if (GameUpdateRun::hideConfirm)
        GameUpdateRun::hideConfirm();
}

std::string NoWifiMessage(float megabytes) {
    // The text is the publisher's: one that does not take the size still asks, with the size after it, for a prompt
    // that failed would end the run and leave the start where it was.
    const std::string text = TPHelper::I18NGetContent("NoWifiUpdateCheck");
    try {
        return Format(text, megabytes);
    } catch (const FormatError& error) {
        ZLogger::Error("[UMain] the launcher text NoWifiUpdateCheck \"{0}\" does not take the size ({1})", text, error);
        return Format("{0} {1:0.0} MB", text, megabytes);
    }
}

/// The download slots of the single files: each takes the next file as its own finishes, and a failed one restarts
/// after a pause that grows with each failure of the same file.
class SingleFileSlots {
public:
    explicit SingleFileSlots(GameVersionMgr::Resources files) : _files(std::move(files)) {
        for (int k = 0; k < UMainUpdateHelper::umainUpdateThreadNum && k < std::ssize(_files); ++k) {
            _slots.push_back(New<UMainUpdateHelper>());
            _index = k;
        }
        _loading = static_cast<int>(_slots.size());
        _retries.assign(_slots.size(), Retry());
        _kept.assign(_slots.size(), 0);
        _servers.assign(_slots.size(), std::string());
        for (size_t j = 0; j < _slots.size(); ++j)
            Start(j, static_cast<int>(j));
    }

    bool IsLoading() const { return _loading >= 1; }

    /// Moves every slot on by a frame, and gives the bytes loaded so far, of finished files and running ones.
    int64_t Step() {
        for (const size_t j : std::exchange(_dialog->restarts, {}))
            _retries[j].isAsking = false;
        int64_t running = _updatedByteSize;
        for (size_t j = 0; j < _slots.size(); ++j) {
            const Ref<UMainUpdateHelper> slot = _slots[j];
            if (!slot)
                continue;
            // A slot that is not polled, while the dialog is open or its file waits for a retry, still has what it
            // loaded: left out, the bar fell back by it and leapt forward again once the slot went on.
            Retry& retry = _retries[j];
            if (_dialog->isOpen || retry.isWaiting) {
                if (!_dialog->isOpen && !retry.isAsking && Time::unscaledTime() >= retry.at) {
                    retry.isWaiting = false;
                    Restart(j);
                }
                running += _kept[j];
                continue;
            }
            const int64_t bytes = slot->Update();
            if (!slot->done()) {
                _kept[j] = bytes;
                running += bytes;
            } else if (slot->result() == SWDownloadFile::SWDF_SUCCESS) {
                running += Finish(j);
            } else {
                Fail(j, slot);
                running += _kept[j];
            }
        }
        return running;
    }

private:
    /// The failure dialog holds every slot until it is confirmed; failures within a second after that restart
    /// without one. Shared with the dialog's callback, which may outlive the run.
    struct Dialog {
        bool isOpen = false;
        float quietUntil = 0;
        std::vector<size_t> restarts;
    };

    /// A slot's failed file: how often it has failed in a row, and when it may be asked for again.
    struct Retry {
        int failures = 0;
        bool isWaiting = false;
        /// Its dialog is open: it waits for the confirm as well as for its pause.
        bool isAsking = false;
        float at = 0;
    };

    /// Starts file `index` on slot `j`, noting the server that it asks.
    void Start(size_t j, int index) {
        _servers[j] = CurrentServer();
        _slots[j]->StartLoad(_files[index]->filePath, index);
    }

    void Restart(size_t j) { Start(j, _slots[j]->index()); }

    static std::string CurrentServer() { return DriverConfig::urlList ? DriverConfig::urlList->updateUrl : ""; }

    static int OtherServers() {
        return DriverConfig::urlList ? static_cast<int>(DriverConfig::urlList->cdnList().size()) : 0;
    }

    /// Gives the finished file's size.
    int64_t Finish(size_t j) {
        _retries[j] = Retry();
        _kept[j] = 0;
        _switchesInARow = 0;
        const int64_t size = _files[_slots[j]->index()]->byteSize;
        _updatedByteSize += size;
        ++_index;
        // While the Android side downloads a new application, the slots retire as their files finish.
        if (_index < std::ssize(_files) && !DevBaseConfig::GetIsDowningApk()) {
            Start(j, _index);
        } else {
            _slots[j] = nullptr;
            --_loading;
        }
        return size;
    }

    /// Single files are retried without limit, since the game cannot start without them; but never at once.
    void Fail(size_t j, const Ref<UMainUpdateHelper>& slot) {
        // Slots that asked one server fail together; the first failure moves the run to another server, and a later
        // one, of a download begun before the move, says nothing of that server: taken for its failure, it moved the
        // run back to the server that had just failed, with a dialog. The file goes to the server now in use at once.
        // What the failed try leaves for the next is its temporary file: none after a wrong digest, the part loaded
        // so far after a cut.
        _kept[j] = FileSize(PathUtils::GetPDResRealFilePath(_files[slot->index()]->filePath) +
                            SWDownloadFile::TMP_DOWNLOAD_SUFFIX);
        if (slot->result() == SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED && _servers[j] != CurrentServer()) {
            Restart(j);
            return;
        }
        Retry& retry = _retries[j];
        // Scripts set the delays: a wait that never ends, or none below nothing, would hold the run for ever or ask for
        // the file at every frame.
        const auto seconds = [](float value, float otherwise) {
            return std::isfinite(value) && value >= 0 ? value : otherwise;
        };
        const float pause = std::min(seconds(GameUpdateRun::longestRetryDelay, GameUpdateRun::defaultLongestRetryDelay),
                                     seconds(GameUpdateRun::retryDelay, GameUpdateRun::defaultRetryDelay) *
                                         std::exp2(static_cast<float>(std::min(retry.failures, 16))));
        ++retry.failures;
        retry.isWaiting = true;
        retry.at = Time::unscaledTime() + pause;
        // The switch of server comes first: a backup server takes the retry without a dialog, but only as many times
        // in a row as there are other servers. The switch that follows the pings can go back and forth between two
        // backups and never come to the first server, and the player would wait for ever without a word.
        if (slot->result() == SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED && !UMainHelper::SwitchCdn() &&
            ++_switchesInARow < OtherServers())
            return;
        if (!GameUpdateRun::showConfirm || Time::unscaledTime() < _dialog->quietUntil)
            return;
        _switchesInARow = 0;
        _dialog->isOpen = true;
        retry.isAsking = true;
        Ask(
            Format("{0}(531)", TPHelper::I18NGetContent("UpdateFailedInfo2")), "Retry",
            [dialog = _dialog, j] {
                dialog->isOpen = false;
                dialog->quietUntil = Time::unscaledTime() + UMainUpdateHelper::dontConfirmTime;
                dialog->restarts.push_back(j);
            },
            5);
    }

    const GameVersionMgr::Resources _files;
    /// A retired slot is none.
    std::vector<Ref<UMainUpdateHelper>> _slots;
    std::vector<Retry> _retries;
    /// The bytes of each slot's file that the bar counts: its last figure, or after a failure what is kept of it.
    std::vector<int64_t> _kept;
    /// The content server that each slot's download asks.
    std::vector<std::string> _servers;
    /// The last file that a slot took.
    int _index = -1;
    int _loading = 0;
    /// Failures taken by a switch to a backup server without a dialog, since the last dialog or finished file.
    int _switchesInARow = 0;
    int64_t _updatedByteSize = 0;
    const std::shared_ptr<Dialog> _dialog = std::make_shared<Dialog>();
};

} // namespace

bool GameUpdateRun::SwitchCdn() {
    return UMainHelper::SwitchCdn();
}

Routine GameUpdateRun::UpdateGameReses(bool isAppGRV) {
    // Two runs at once would download into the same temporary files and empty each other's package folder: a later
    // one waits for the first, then finds what is left. A run that is stopped lets the next one go.
    while (_isRunning)
        co_await NextFrame();
    _isRunning = true;
    const ScopeExit release([] { _isRunning = false; });
    const Run run = std::make_shared<State>();
    const Ref versions = GameVersionMgr::Instance();
    UMainHelper::ClearServerResVersByStep(0);
    int64_t includingInstalled = 0;
    versions->CollectUpdatePkgs(run->pkgList, run->pkgListSize, includingInstalled);
    const bool configured = GameVersionMgrHelper::GetSingleFilesSize(run->singleFilesTotalSize);
    if (UMainHelper::IsClearBBPkg(run->pkgListSize, run->singleFilesTotalSize, configured, isAppGRV)) {
        for (size_t i = run->pkgList.size(); i-- > 0;)
            if (run->pkgList[i]->filePath.find("up_bb_") != std::string::npos) {
                run->pkgListSize = Minus(run->pkgListSize, run->pkgList[i]->byteSize);
                run->pkgList.erase(run->pkgList.begin() + static_cast<ptrdiff_t>(i));
            }
    }
    run->allFileTotalSize = Plus(run->pkgListSize, run->singleFilesTotalSize);
    run->isShowTotalProg = configured && !run->pkgList.empty();
    run->pkgUpdateProgPercent = UMainHelper::CalcUPPercent(run->pkgListSize, run->singleFilesTotalSize);
    run->singleFilesUpdateProgPercent = 1 - run->pkgUpdateProgPercent;
    run->isSilence = !versions->GetServerConfigValue("silence").value_or("").empty();
    UMainHelper::ModifyPkgDownloadParam(run->downloadPkgPercent, run->verifyPkgPercent, run->unzipPkgPercent,
                                        run->upVerPkgPercent);
    run->totalDownloadCount = static_cast<int>(run->pkgList.size()) + 1;
    _progress = 0;

    // The prompt asks about what is still to come: a package that an earlier start has already brought is no
    // download, and counted, it asked the player to spend mobile data on nothing.
    const int64_t packagesToFetch = PackageBytesToFetch(run->pkgList, 0);
    if (UMainHelper::NeedShowNoWifiUpdateCheck(packagesToFetch)) {
        run->waitForUpdateConfirm = true;
        Ask(
            NoWifiMessage(UMainHelper::FloorMB(Minus(run->allFileTotalSize, Minus(run->pkgListSize, packagesToFetch)))),
            "Continue",
            [run] {
                run->updateConfirmAgree = true;
                run->waitForUpdateConfirm = false;
            },
            0);
        co_await AskWithoutWifi(run, run->pkgListSize, false);
    }

    GameLoadingHelper::SpecialVideoCheck();
    run->needSpecialSet = GameLoadingHelper::NeedSpecialSet(run->pkgListSize);
    if (run->needSpecialSet)
        GameLoadingHelper::SpecialBeginSet();
    CleanPackageFolder(run->pkgList);

    co_await UpdatePackages(run);

    UMainHelper::ClearUselessPkgAndTmpFile();
    UMainHelper::ClearServerResVersByStep(1);
    co_await UpdateSingleFiles(run);
    const bool isComplete = RecordPackagesLeftToSingleFiles(*versions);

    run->singleFilesUpdatedProg = 1;
    run->updateTips = TPHelper::I18NGetContent("UpdateTips");
    run->Refresh();
    if (isComplete)
        versions->UpdateMajorVersionOfCompleteInstall();
    else
        versions->UpdateMajorVersion();
    DriverVersionMgr::Instance()->UpdateLocalGVVersion();
    if (run->needSpecialSet)
        GameLoadingHelper::SpecialEndSet();
    _progress = 1;
    // The run's last step yields once more, so that its caller goes on a frame after the end.
    co_await NextFrame();
}

Routine GameUpdateRun::AskWithoutWifi(Run run, int64_t, bool) {
    // Moving to Wi-Fi closes the prompt, but is no consent to download without it.
    while (run->waitForUpdateConfirm) {
        if (DeviceInfo::GetNetWorkType() == "WIFI") {
            run->waitForUpdateConfirm = false;
            Hide();
        }
        co_await NextFrame();
    }
}

Routine GameUpdateRun::UpdatePackages(Run run) {
    for (int i = 0; i < std::ssize(run->pkgList); ++i)
        if (IsUpdatePackage(run->pkgList[i]->filePath))
            co_await UpdatePackage(run, i);
}

Routine GameUpdateRun::UpdatePackage(Run run, int i) {
    const Ref<GameUpdatePkgVerEntry> package = run->pkgList[i];
    const int64_t size = package->byteSize;
    run->curPkgProg = run->pkgUpdatedProg;
    const std::string local = PathUtils::upRoot() + "/" + FileName(package->filePath);
    const std::string url = Replace((DriverConfig::urlList ? DriverConfig::urlList->updatePackageUrl : std::string()) +
                                        "/" + package->filePath,
                                    "{0}", "0");
    const auto inPlace = std::make_shared<bool>(false);
    // A second client on this folder would write the same partial file, or apply the package while the first still
    // fetches it or deletes it: it waits until the first has done with the package.
    std::unique_ptr<LockFile> held;
    for (bool isWaiting = false;; isWaiting = true) {
        try {
            held = LockFile::TryTake(UMainHelper::PackageLockPath(local));
        } catch (const std::exception& error) {
            // A folder where nothing can be written fails the download itself, which says why.
            ZLogger::Warning("[GameUpdateRun] package {0} goes on without its lock file ({1})", package->filePath,
                             error.what());
            break;
        }
        if (held)
            break;
        if (!isWaiting)
            ZLogger::Warning("[GameUpdateRun] package {0} is in use by another client; waiting", package->filePath);
        run->updateTips = TPHelper::I18NGetContent("GetDownloadPkg");
        run->Refresh();
        co_await NextFrame();
    }
    if (IsInPlace(*package)) {
        *inPlace = true;
        run->hasDownloadedSize = Plus(run->hasDownloadedSize, size);
        co_await UpdatePkgProgress(run, i);
    } else {
        FileUtils::DeleteFile(local);
        if (static_cast<double>(size) / static_cast<double>(LargestPackage) > 1) {
            ZLogger::Warning("[UMain] begin download pkg failed, cause by package bigger then 2G");
            co_return;
        }
        co_await DownloadPackage(run, i, url, inPlace);
    }
    if (!*inPlace) {
        ZLogger::Warning("[GameUpdateRun] package {0} left to single files", package->filePath);
        co_return;
    }
    co_await GameUpdater::UnzipAndUpdate(package->filePath, local, [run, i, size](float ex, float ver) {
        const float applied = run->unzipPkgPercent * ex + run->upVerPkgPercent * ver;
        const auto finished =
            static_cast<int64_t>(static_cast<float>(size) * applied / (run->unzipPkgPercent + run->upVerPkgPercent));
        run->UpdatePkgProgressToProg(size, finished, i, run->downloadPkgPercent + run->verifyPkgPercent + applied,
                                     "UnzipPkgNotice", true);
    });
    // An applied package counts in full, whatever the last report of its extraction was.
    run->pkgUpdatedProg = run->curPkgProg + run->Fraction(size);
}

Routine GameUpdateRun::UpdatePkgProgress(Run run, int i) {
    const int64_t size = run->pkgList[i]->byteSize;
    const float share = run->downloadPkgPercent;
    run->pkgUpdatedProg = run->Fraction(size) * share + run->curPkgProg;
    // A step of at least a byte, so that a tiny package ends too.
    const int64_t step = std::max<int64_t>(1, size / 30);
    const std::string key = TPHelper::I18NGetContent("LoadPkgNotice");
    for (int64_t shown = 0; shown < size; shown += step) {
        const float part = static_cast<float>(shown) / static_cast<float>(size);
        GameUpdateRun::_progress = run->singleFilesUpdatedProg * run->singleFilesUpdateProgPercent +
                                   run->pkgUpdateProgPercent * (run->curPkgProg + share * run->Fraction(size) * part);
        State::NoteProgress();
        run->updateTips = Format("{0}{1}    {2:0.0} / {3:0.0} MB", key, run->Step(i), UMainHelper::FloorMB(shown),
                                 UMainHelper::CeilMB(size));
        UMainHelper::OnUpdateProgress(run->updateTips, run->isSilence, GameUpdateRun::_progress, run->isShowTotalProg,
                                      run->hasDownloadedSize, run->curDownloadedSize, run->allFileTotalSize);
        co_await NextFrame();
    }
}

/// One package's transfer: where it lands, what it is called on the way, and the attempts used.
struct GameUpdateRun::Transfer {
    int i = 0;
    Ref<GameUpdatePkgVerEntry> package;
    int64_t size = 0;
    std::string local;
    std::string fileTempName;
    std::string temporary;
    Ref<IPkgDownloader> downloader;
    int downloadPkgNum = 0;
    bool inPlace = false;
    /// A partial file of an earlier start was there to go on from. It may hold the bytes of a package published
    /// before under the same name, which nothing tells apart from those of this one until the whole fails its digest.
    bool resumesEarlierBytes = false;

    /// An attempt used up; the last one takes the package out of the total.
    void FailedOnce(State& run) {
        // The attempt's bytes went with its file: the total done no longer counts them.
        run.curDownloadedSize = 0;
        ++downloadPkgNum;
        if (downloadPkgNum == PackageTries)
            run.allFileTotalSize = Minus(run.allFileTotalSize, size);
    }
};

Routine GameUpdateRun::DownloadPackage(Run run, int i, std::string url, std::shared_ptr<bool> inPlace) {
    const auto transfer = std::make_shared<Transfer>();
    transfer->i = i;
    transfer->package = run->pkgList[i];
    transfer->size = transfer->package->byteSize;
    const std::string name = FileName(transfer->package->filePath);
    transfer->local = PathUtils::upRoot() + "/" + name;
    transfer->fileTempName = name + PackageTmpSuffix;
    transfer->temporary = PathUtils::upRoot() + "/" + transfer->fileTempName;
    // Without the Android side's download service, the resumable threaded downloader fetches the package instead; both
    // are polled alike.
    transfer->downloader = AndroidActivity::currentActivity ? Ref<IPkgDownloader>(New<AndroidPkgDownloader>())
                                                            : Ref<IPkgDownloader>(New<WindowPkgDownloader>());
    const auto hasPartialFile = [&] {
        return FileSize(transfer->temporary) > 0 ||
               FileSize(transfer->temporary + SWDownloadFile::TMP_DOWNLOAD_SUFFIX) > 0;
    };
    transfer->resumesEarlierBytes = hasPartialFile();
    while (!transfer->inPlace && transfer->downloadPkgNum < PackageTries) {
        // A failed attempt that took the earlier bytes with it leaves the next one to fetch this package alone: its
        // wrong digest is then its own, and costs an attempt.
        transfer->resumesEarlierBytes = transfer->resumesEarlierBytes && hasPartialFile();
        if (!transfer->downloader->BeginDownload(url, transfer->fileTempName, std::string(PathUtils::PDUPROOT_NAME),
                                                 run->updateConfirmAgree, transfer->size, transfer->package->version)) {
            transfer->FailedOnce(*run);
            continue;
        }
        co_await FollowTransfer(run, transfer);
    }
    *inPlace = transfer->inPlace;
}

Routine GameUpdateRun::FollowTransfer(Run run, std::shared_ptr<Transfer> transfer) {
    const int64_t size = transfer->size;
    const int i = transfer->i;
    bool isListening = true;
    run->notConfrimTime = 0;
    float toWaitTime = 0;
    while (isListening) {
        if (Time::unscaledTime() < toWaitTime) {
            co_await NextFrame();
            continue;
        }
        toWaitTime = Time::unscaledTime() + 0.5f;
        switch (transfer->downloader->GetStatus()) {
        case PkgDownloaderStatus::NOT_BEGIN:
            run->updateTips = TPHelper::I18NGetContent("GetDownloadPkg");
            run->Refresh();
            break;
        case PkgDownloaderStatus::FAIL:
            isListening = false;
            OnTransferFailed(run, *transfer);
            break;
        case PkgDownloaderStatus::DOWNLOADING:
            run->curDownloadedSize =
                static_cast<int64_t>(transfer->downloader->GetProgress() * static_cast<float>(size));
            run->UpdatePkgProgressToProg(size, run->curDownloadedSize, i, run->downloadPkgPercent, "DownloadPkgNotice",
                                         false);
            break;
        case PkgDownloaderStatus::CANCEL:
            isListening = false;
            transfer->FailedOnce(*run);
            break;
        case PkgDownloaderStatus::SUCCESS:
            isListening = false;
            co_await CheckArrivedPackage(run, transfer);
            co_await NextFrame();
            break;
        case PkgDownloaderStatus::PAUSE_NO_WIFI:
            if (!run->updateConfirmAgree)
                co_await AskForMobileData(run, transfer);
            break;
        case PkgDownloaderStatus::PAUSE_NO_INTERNET:
            if (Time::unscaledTime() >= run->notConfrimTime)
                co_await AskForNetwork(run);
            break;
        default:
            break;
        }
        co_await NextFrame();
    }
}

void GameUpdateRun::OnTransferFailed(const Run& run, Transfer& transfer) {
    transfer.FailedOnce(*run);
    Report(LogRespondData::PKG_DOWNLOAD_FAILED,
           Format("下载更新包失败，这是第({0})次下载，失败原因({1})，当前下载的大小为({2})M，出现时间为({3})",
                  transfer.downloadPkgNum, transfer.downloader->GetFailMsg(),
                  static_cast<float>(PartialSize(transfer.temporary)) / 1024 / 1024, UniversalTimeNow()));
    FileUtils::DeleteFile(transfer.temporary);
    transfer.downloader->CancelNotiction();
}

Routine GameUpdateRun::CheckArrivedPackage(Run run, std::shared_ptr<Transfer> transfer) {
    const int64_t size = transfer->size;
    const int i = transfer->i;
    std::optional<std::string> received;
    co_await UMainHelper::VerifyGenFileMD5(
        transfer->temporary, size,
        [&](float p) {
            run->UpdatePkgProgressToProg(size, static_cast<int64_t>(static_cast<float>(size) * p), i,
                                         run->downloadPkgPercent + run->verifyPkgPercent * p, "VerifyPkgNotice", true);
        },
        [&](std::optional<std::string> md5) { received = std::move(md5); });
    std::error_code error;
    // A list may spell its digests in capitals, as the downloads' own checks allow.
    const bool matches = received && EqualsIgnoringCase(*received, transfer->package->version);
    if (matches)
        fs::rename(transfer->temporary, transfer->local, error);
    if (matches && !error) {
        run->hasDownloadedSize = Plus(run->hasDownloadedSize, size);
        run->curDownloadedSize = 0;
        transfer->inPlace = true;
    } else if (matches) {
        // The package is right but cannot take its place: that is no wrong MD5, and is said as what it is.
        transfer->FailedOnce(*run);
        ZLogger::Warning("[UMain] download pkg fail, because file({0}) cannot be moved to ({1}): {2}",
                         transfer->package->filePath, transfer->local, error.message());
        FileUtils::DeleteFile(transfer->temporary);
    } else if (std::exchange(transfer->resumesEarlierBytes, false)) {
        // The bytes kept from before are dropped and the package is fetched whole, at no cost of an attempt: on a slow
        // network a republished package would otherwise have one try fewer before it is given up.
        run->curDownloadedSize = 0;
        ZLogger::Info("[UMain] pkg({0}) went on from an earlier partial file and is not right, fetching it whole",
                      transfer->package->filePath);
        FileUtils::DeleteFile(transfer->temporary);
    } else {
        transfer->FailedOnce(*run);
        ZLogger::Warning("[UMain] download pkg fail, because file({0}) md5 is not right, download to path({1})",
                         transfer->package->filePath, transfer->temporary);
        Report(LogRespondData::PKG_DOWNLOAD_FAILED, Format("文件({0})下载成功，但是MD5错误，文件的保存路径为({1})",
                                                           transfer->package->filePath, transfer->temporary));
        FileUtils::DeleteFile(transfer->temporary);
    }
    transfer->downloader->CancelNotiction();
}

Routine GameUpdateRun::AskForMobileData(Run run, std::shared_ptr<Transfer> transfer) {
    const int64_t remaining = Plus(Plus(Minus(transfer->size, run->curDownloadedSize), run->singleFilesTotalSize),
                                   PackageBytesToFetch(run->pkgList, static_cast<size_t>(transfer->i) + 1));
    run->dialogOpen = true;
    const Ref<IPkgDownloader> downloader = transfer->downloader;
    Ask(
        // To a tenth, rounded up as a size the player is asked to spend: in whole mebibytes, less than one to come
        // read 0.0 MB, and 5.9 read 5.0.
        NoWifiMessage(UMainHelper::CeilMB(remaining)), "Continue",
        [run, downloader] {
            downloader->SetAllowInternet();
            downloader->ToggleDownload(true);
            run->updateConfirmAgree = true;
            run->dialogOpen = false;
        },
        0);
    while (run->dialogOpen && DeviceInfo::GetNetWorkType() != "WIFI")
        co_await NextFrame();
    if (run->dialogOpen) {
        run->dialogOpen = false;
        Hide();
    }
}

Routine GameUpdateRun::AskForNetwork(Run run) {
    run->dialogOpen = true;
    Ask(
        TPHelper::I18NGetContent("UpdateFailedInfo1"), "Retry",
        [run] {
            run->notConfrimTime = Time::unscaledTime() + UMainUpdateHelper::dontConfirmTime;
            run->dialogOpen = false;
        },
        5);
    while (run->dialogOpen && DeviceInfo::GetNetWorkType() == "NONE")
        co_await NextFrame();
    if (run->dialogOpen) {
        run->dialogOpen = false;
        Hide();
    }
}

Routine GameUpdateRun::UpdateSingleFiles(Run run) {
    GameVersionMgr::Resources files;
    int64_t totalBytes = 0;
    GameVersionMgrHelper::CollectNeedToUpdateGameReses(files, totalBytes);
    co_await PrepareSingleFiles(run, totalBytes);
    if (!files.empty())
        co_await RunSingleFileSlots(run, std::move(files), totalBytes);
}

std::string GameUpdateRun::SingleFileSteps(const Run& run) {
    return run->pkgList.empty() ? "" : Format("[{0}/{1}]", run->totalDownloadCount, run->totalDownloadCount);
}

Routine GameUpdateRun::PrepareSingleFiles(Run run, int64_t totalBytes) {
    // The configured estimate gives way to the real size.
    if (run->isShowTotalProg) {
        run->allFileTotalSize = Plus(run->allFileTotalSize, Minus(totalBytes, run->singleFilesTotalSize));
        run->pkgUpdateProgPercent = UMainHelper::CalcUPPercent(run->pkgListSize, totalBytes);
        run->singleFilesUpdateProgPercent = 1 - run->pkgUpdateProgPercent;
    }
    // The packages are behind us: what they filled of the bar stays, and the single files fill the rest. A package
    // given up, or one never attempted, left its share of the bar empty for good, and the run ended on a bar far
    // short of full (none at all, when no single-file size was configured), though every file had come.
    const float packagesShown = std::clamp(run->Overall(), 0.0f, 1.0f);
    run->pkgUpdatedProg = 1;
    run->pkgUpdateProgPercent = packagesShown;
    run->singleFilesUpdateProgPercent = 1 - packagesShown;
    run->waitForUpdateConfirm = !run->updateConfirmAgree && UMainHelper::NeedShowNoWifiUpdateCheck(totalBytes);
    if (run->waitForUpdateConfirm) {
        Ask(
            NoWifiMessage(UMainHelper::FloorMB(totalBytes)), "Continue", [run] { run->waitForUpdateConfirm = false; },
            0);
        co_await AskWithoutWifi(run, totalBytes, false);
    }
    if (!run->needSpecialSet) {
        run->needSpecialSet = GameLoadingHelper::NeedSpecialSet(totalBytes);
        if (run->needSpecialSet)
            GameLoadingHelper::SpecialBeginSet();
    }
    if (!UMainHelper::NeedShowTip(totalBytes) && !run->pkgList.empty()) {
        run->updateTips = TPHelper::I18NGetContent("DownloadSingleFiles") + SingleFileSteps(run);
        run->Refresh();
        co_await NextFrame();
    }
}

Routine GameUpdateRun::RunSingleFileSlots(Run run, GameVersionMgr::Resources files, int64_t totalBytes) {
    const bool showTip = UMainHelper::NeedShowTip(totalBytes);
    const std::string steps = SingleFileSteps(run);
    SingleFileSlots slots(std::move(files));
    while (slots.IsLoading()) {
        const int64_t running = slots.Step();
        run->curDownloadedSize = running;
        run->singleFilesUpdatedProg = totalBytes > 0 ? static_cast<float>(running) / static_cast<float>(totalBytes) : 0;
        run->updateTips =
            showTip ? Format("{0}{1}    {2:0.0} / {3:0.0} MB", TPHelper::I18NGetContent("DownloadSingleFiles"), steps,
                             DoneMB(running, totalBytes), UMainHelper::CeilMB(totalBytes))
                    : TPHelper::I18NGetContent("UpdateTips<5M");
        run->Refresh();
        co_await NextFrame();
    }
}

} // namespace Vesk
