#include "launcher/update/UMainHelper.h"

#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionList.h"
#include "core/versions/GameVersionMgr.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "diagnostics/telemetry/LogRespondData.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/GameVersionMgrHelper.h"
#include "launcher/update/ResCtrl.h"
#include "launcher/update/UMainUpdateHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/device/Preferences.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/io/LockFile.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/tasks/Workers.h"
#include "platform/text/Regex.h"
#include "platform/web/BundleCache.h"
#include "resources/simple/GuardedCall.h"
#include "resources/simple/SimpleLoader.h"
#include "ui_presentation/loading/GameLoadingView.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

namespace Vesk {

namespace {

namespace fs = std::filesystem;

std::string InstalledListPath() {
    return PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local));
}

/// The resource table of a list's text; empty when there is no text or no resource in it.
GameVersionList::Resources ResourcesOf(std::optional<std::string_view> text) {
    Ref<GameMajorVersion> major;
    GameVersionList::Resources resources;
    GameVersionList::Packages packages;
    GameVersionConfigData config;
    GameVersionEntryUtils::LoadVersionsInfoFromStr(text, major, resources, packages, config);
    return resources;
}

std::optional<std::string> ReadInstalledList() {
    const std::string path = InstalledListPath();
    if (!FileUtils::IsFileExists(path))
        return std::nullopt;
    const auto bytes = FileUtils::ReadBinFromFile(path);
    if (!bytes)
        return std::nullopt;
    return std::string(AsText(*bytes));
}

GameVersionList::Resources InstalledResources() {
    const auto text = ReadInstalledList();
    return text ? ResourcesOf(*text) : GameVersionList::Resources();
}

Ref<GameResVerEntry> Copy(const Ref<GameResVerEntry>& from, std::string md5, int svnVersion) {
    return New<GameResVerEntry>(from->filePath, std::move(md5), from->byteSize, svnVersion, from->resType());
}

/// The installed files that are gone with nothing in the package to stand in for them. A damaged install can have lost
/// thousands, and a warning for each held the frame for seconds and flooded the reports: the first few are named, and
/// one line gives how many there are.
class LostFiles {
public:
    void Note(const std::string& file) {
        if (++_count <= MostNamed)
            ZLogger::Warning("[ClearLocalRes] {0} res not exist, load will failed", file);
    }

    void Summarise() const {
        if (_count > MostNamed)
            ZLogger::Warning(
                "[ClearLocalRes] {0} res in all not exist, load will failed; the first {1} are named above", _count,
                MostNamed);
    }

private:
    static constexpr size_t MostNamed = 10;
    size_t _count = 0;
};

/// What the repair knows of one installed file, found on a worker ahead of it.
struct Look {
    bool exists = false;
    /// None for a file that cannot be read.
    std::optional<std::string> md5;
    /// The file's size and time of change before its hash.
    std::uintmax_t size = 0;
    fs::file_time_type changed;
};

/// The looks at the installed files in the list's order, each ready for the main thread once `ready` has passed it.
struct Looks {
    std::vector<Look> looks;
    std::atomic<size_t> ready = 0;
};

/// How many installed files the repair settles in a frame, once their hashes are in.
constexpr size_t RepairsPerFrame = 64;

Look LookAt(const std::string& file, const std::stop_token& stop) {
    Look look;
    std::error_code error;
    look.exists = FileUtils::IsFileExists(file);
    if (!look.exists)
        return look;
    look.size = fs::file_size(file, error);
    look.changed = fs::last_write_time(file, error);
    look.md5 = FileUtils::GenFileMD5(file, stop);
    return look;
}

/// Whether the file is as it was when it was looked at.
bool IsAsLooked(const std::string& file, const Look& look) {
    std::error_code error;
    if (!look.exists)
        return !FileUtils::IsFileExists(file);
    return fs::file_size(file, error) == look.size && !error && fs::last_write_time(file, error) == look.changed &&
           !error;
}

/// The new record of one installed file, or none when the record stands as it is.
Ref<GameResVerEntry> Repair(const std::string& path, const Ref<GameResVerEntry>& recorded,
                            const GameVersionList::Resources& shipped, const Look& look, LostFiles& lost) {
    const std::string file = PathUtils::GetPDResRealFilePath(path);
    // The repair runs over frames: a file or a record that an update changed since the look is the update's.
    const Ref standing = GameVersionMgr::Instance()->GetLocalResVerEntry(path);
    if ((standing && standing->ToVersionStr() != recorded->ToVersionStr()) || !IsAsLooked(file, look))
        return nullptr;
    const auto found = shipped.find(path);
    const Ref<GameResVerEntry> packaged = found != shipped.end() ? found->second : nullptr;
    const auto fromPackage = [&] {
        return New<GameResVerEntry>(recorded->filePath, packaged->version, packaged->byteSize, packaged->svnVersion,
                                    packaged->resType());
    };
    if (!look.exists) {
        if (packaged)
            return fromPackage();
        lost.Note(file);
        return Copy(recorded, "0", 0);
    }
    // A file that cannot be read now is not known to be damaged: taken for one, a passing read error would record it
    // with no hash, or delete it.
    if (!look.md5)
        return nullptr;
    const std::string& md5 = *look.md5;
    // Lists may spell digests in capitals; the file is the same.
    const bool asRecorded = EqualsIgnoringCase(md5, recorded->version);
    if (asRecorded && (!packaged || packaged->svnVersion < recorded->svnVersion))
        return nullptr;
    // A file that is the server's copy has come in by a download whose owner has not taken its result yet, which a
    // dialog or a pause can hold off for long: it is no damaged copy, and the record it is about to get is the
    // server's.
    std::string served;
    int svnVersion = 0, resType = 0;
    const Ref versions = GameVersionMgr::Instance();
    if (!asRecorded && versions->GetServerResVVT(path, served, svnVersion, resType) && EqualsIgnoringCase(served, md5))
        return New<GameResVerEntry>(path, served, versions->GetServerResByte(path), svnVersion, resType);
    if (!asRecorded && !packaged)
        return Copy(recorded, md5, recorded->svnVersion);
    if (!FileUtils::DeleteFile(file)) {
        ZLogger::Warning("[ClearLocalRes] {0} delete failed, temp use local res", file);
        return Copy(recorded, md5, 0);
    }
    return fromPackage();
}

/// Repairs each installed file against its record. It waits while a package is applied: a file that the unzip worker
/// has moved into place and not yet recorded would be taken for a damaged copy and deleted. The files are hashed on a
/// worker and settled a share at a time: at once, a large install froze the frame for seconds.
Routine RepairInstalled(GameVersionList::Resources shipped, int clearType, Action onDone) {
    while (GameUpdater::isApplying())
        co_await NextFrame();
    // The records as they stand once the package's list is in, not as they stood at the call: an update that
    // recorded a file meanwhile would see its new file taken for a damaged one and deleted.
    const GameVersionList::Resources installed = InstalledResources();
    LostFiles lost;
    std::vector<std::string> files;
    for (const auto& [path, recorded] : installed)
        files.push_back(PathUtils::GetPDResRealFilePath(path));
    const auto looks = std::make_shared<Looks>();
    looks->looks.resize(files.size());
    // A repair that is stopped stops its worker within a block of the file that it hashes.
    const std::jthread worker([looks, files = std::move(files)](std::stop_token stop) {
        for (size_t i = 0; i < files.size() && !stop.stop_requested(); ++i) {
            looks->looks[i] = LookAt(files[i], stop);
            looks->ready.store(i + 1, std::memory_order_release);
        }
    });
    auto at = installed.begin();
    for (size_t settled = 0; settled < installed.size();) {
        const size_t ready = std::min(looks->ready.load(std::memory_order_acquire), settled + RepairsPerFrame);
        GameVersionMgr::Resources repaired;
        for (; settled < ready; ++settled, ++at) {
            const auto& [path, recorded] = *at;
            if (const Ref entry = Repair(path, recorded, shipped, looks->looks[settled], lost)) {
                BundleCache::ClearAllCachedVersions(ToLower(path));
                repaired.push_back(entry);
            }
        }
        if (!repaired.empty())
            GameVersionMgr::Instance()->MarkAppendUpdatedResEntry(repaired);
        if (settled < installed.size())
            co_await NextFrame();
    }
    lost.Summarise();
    if (clearType != 1)
        Preferences::SetInt(UMainHelper::NEED_CLEAR_CACHE, 1);
    if (onDone)
        onDone();
}

} // namespace

int UMainHelper::CheckResVarLevel() {
    return Settings::GetBool("device.supportsAstc", false) ? 1 : 0;
}

int UMainHelper::CheckExtraResType() {
    const std::string system = SystemInfo::operatingSystem();
    const auto match = Regex(R"(Android OS (?<VersionNum>\d+))").Match(system);
    if (!match)
        return 1;
    const int version = ParseInt(match->Group("VersionNum")).value_or(0);
    return version > 5 && version != 9 ? 1 : 0;
}

void UMainHelper::ClearServerResVersByStep(int step) {
    if (step == 0)
        GameVersionMgr::Instance()->ClearServerResVers();
}

bool UMainHelper::IsClearBBPkg(int64_t pkgListSize, int64_t singleFilesTotalSize, bool hasSingleFileSizeCfg,
                               bool isAppGRV) {
    constexpr int64_t fewSingleFiles = int64_t(500) * 1024 * 1024;
    GameVersionMgr::Resources outdated;
    int64_t need = 0;
    GameVersionMgrHelper::CollectNeedToUpdateGameReses(outdated, need);
    if (need >= 1 && isAppGRV && (need < fewSingleFiles || need < singleFilesTotalSize))
        return true;
    if (!hasSingleFileSizeCfg)
        return false;
    if (singleFilesTotalSize >= pkgListSize)
        return true;
    return need < pkgListSize && need < fewSingleFiles;
}

float UMainHelper::CalcUPPercent(int64_t pkgListSize, int64_t singleFilesTotalSize) {
    const float packages = static_cast<float>(pkgListSize) * 100 / 80;
    const float all = packages + static_cast<float>(singleFilesTotalSize) * 100 / 95;
    return packages / (all == 0 ? 1 : all);
}

void UMainHelper::ModifyPkgDownloadParam(float& download, float& verify, float& unzip, float& upVer) {
    download = 0.8f;
    verify = 0.05f;
    unzip = 0.1f;
    upVer = 0.05f;
}

bool UMainHelper::NeedShowNoWifiUpdateCheck(int64_t byteSize) {
    return DeviceInfo::nm != "WIFI" && byteSize > NOTICE_SIZE;
}

bool UMainHelper::NeedShowTip(int64_t byteSize) {
    return byteSize > NOTICE_SIZE;
}

bool UMainHelper::SwitchCdn() {
    if (!DriverConfig::urlList)
        return true;
    const int result = DriverConfig::urlList->SwitchCdnState();
    if (result == DriverConfig::UL_SCS_NOSWITCH)
        return true;
    // The game's own downloads of bundles as they are needed go to the same server as the update's.
    ResCtrl::UpdateUrlPrefix();
    ApmSystem::ResetCDNIP();
    if (result == DriverConfig::UL_SCS_TOBAKCDN) {
        ApmSystem::Send(LogRespondData::CDN_SWITCH_TO_BACKUP, DriverConfig::urlList->baseUrl);
        return false;
    }
    return true;
}

Routine UMainHelper::VerifyGenFileMD5(std::string filePath, int64_t totalFileSize, OnMd5Progress onProgress,
                                      OnMd5 onResult) {
    std::promise<std::optional<std::string>> promise;
    auto hash = promise.get_future();
    // A stopped check stops its hash within a block and waits for it: on a shared worker, the hash of a package ran on
    // to the end of the file after the stop, and held up the quit for as long as the workers are given.
    const std::jthread worker([filePath, promise = std::move(promise)](std::stop_token stop) mutable {
        promise.set_value(FileUtils::GenFileMD5(filePath, stop));
    });
    int64_t shown = 0;
    while (!IsReady(hash)) {
        // A caller's progress that fails is logged: the hash is still delivered.
        if (const auto error = GuardedCall(
                onProgress, totalFileSize > 0 ? static_cast<float>(shown) / static_cast<float>(totalFileSize) : 0.0f))
            ZLogger::Error("[VerifyGenFileMD5] {0} progress error({1})", filePath, *error);
        co_await NextFrame();
        const int64_t before = shown;
        shown += UMainUpdateHelper::readFileSpeed;
        // Hold short of the end until the hash is ready, but never below nothing for a small file, nor below what was
        // shown already: a step that had come within the hold of the end fell back to it.
        if (shown >= totalFileSize)
            shown = std::max<int64_t>(
                {before, 0, totalFileSize - static_cast<int64_t>(UMainUpdateHelper::readFileLeftWait)});
    }
    std::optional<std::string> md5 = hash.get();
    if (onResult)
        onResult(std::move(md5));
}

void UMainHelper::ClearUselessPkgAndTmpFile() {
    const std::string folder = PathUtils::upRoot();
    if (!FileUtils::IsDirExists(folder))
        return;
    for (const std::string& file : FileUtils::ListFiles(folder)) {
        if (IsPackageFileInUse(file))
            continue;
        ZLogger::Warning("大小包更新非正常结束，删除对应目录文件({0})", file);
        FileUtils::DeleteFile(file);
    }
}

std::string UMainHelper::PackageLockPath(const std::string& packageFile) {
    return packageFile + ".lock";
}

bool UMainHelper::IsPackageFileInUse(const std::string& file) {
    // A package on its way has layers of names: the package's lock, its temporary name, and beside that the threaded
    // downloader's part with the part's own lock and address record. They are peeled off one by one, and the file is
    // in use while the package or the part at any layer is held. Peeling only the temporary name and one lock left a
    // running part's address record, and the part of a package whose client waits between two attempts, to go.
    const std::array<std::string_view, 4> layers = {".lock", ".src", SWDownloadFile::TMP_DOWNLOAD_SUFFIX,
                                                    GameCommPaths::DownloadTMPSuffixs[5]};
    for (std::string name = file;;) {
        if (name.ends_with(SWDownloadFile::TMP_DOWNLOAD_SUFFIX) ? SWDownloadFile::IsTemporaryInUse(name)
                                                                : LockFile::IsHeld(PackageLockPath(name)))
            return true;
        const auto layer =
            std::ranges::find_if(layers, [&](std::string_view suffix) { return name.ends_with(suffix); });
        if (layer == layers.end())
            return false;
        name.resize(name.size() - layer->size());
    }
}

float DoneMB(int64_t done, int64_t total) {
    // Rounded down against a total rounded up, all of 100,006 bytes read 0.0 / 0.1 MB beside 100%.
    return done >= total ? UMainHelper::CeilMB(total) : UMainHelper::FloorMB(done);
}

float UMainHelper::FloorMB(int64_t bytes) {
    return std::floor(static_cast<float>(bytes) / 1024 / 1024 * 10) / 10;
}

float UMainHelper::CeilMB(int64_t bytes) {
    return std::ceil(static_cast<float>(bytes) / 1024 / 1024 * 10) / 10;
}

void UMainHelper::OnUpdateProgress(std::string tips, bool isSilence, float progress, bool isShowTotalProg,
                                   int64_t hasDownloadedSize, int64_t curDownloadedSize, int64_t allFileTotalSize) {
    // The sizes come from scripts and the server's lists: their sum wraps rather than overflows, as the run's own do.
    const auto downloaded =
        static_cast<int64_t>(static_cast<uint64_t>(hasDownloadedSize) + static_cast<uint64_t>(curDownloadedSize));
    if (isShowTotalProg)
        tips += Format("   {0}:{1:0.0} / {2:0.0} MB", TPHelper::I18NGetContent("TotalUpdateNotice"),
                       DoneMB(downloaded, allFileTotalSize), CeilMB(allFileTotalSize));
    const float shown = std::isfinite(progress) ? progress : 0;
    // A script's progress far beyond its range still gives a percent that an int holds.
    const int percent = static_cast<int>(std::clamp(shown * 100, -1e9f, 1e9f));
    GameLoadingView::Instance()->SetProgress(shown, isSilence ? Format("{0}%", percent)
                                                              : Format("{0}    {1}%", tips, percent));
}

void UMainHelper::CheckClearCache() {
    if (Preferences::GetInt(NEED_CLEAR_CACHE, 0) != 1)
        return;
    const bool before = BundleCache::ClearCache();
    ClearLocalCache();
    Preferences::SetInt(NEED_CLEAR_CACHE, 0);
    const bool after = BundleCache::ClearCache();
    ZLogger::Warning("[CheckClearCache] res:({0})({1})", before, after);
}

void UMainHelper::ClearLocalCache() {
    const auto text = ReadInstalledList();
    if (!text)
        return;
    for (const auto& [path, entry] : ResourcesOf(*text))
        BundleCache::ClearAllCachedVersions(ToLower(path));
}

void UMainHelper::ClearLocalRes(int clearType) {
    ClearLocalRes(clearType, nullptr);
}

void UMainHelper::ClearLocalRes(int clearType, Action onDone) {
    // Nothing to repair is a repair done: a caller that waits for it must hear so.
    if (InstalledResources().empty()) {
        if (onDone)
            onDone();
        return;
    }
    const auto onLoaded = [clearType, onDone](Any asset) {
        const auto shippedText = SimpleLoader::GetText(asset);
        SimpleLoader::DestroyTextAsset(asset);
        GameVersionList::Resources shipped = shippedText ? ResourcesOf(*shippedText) : GameVersionList::Resources();
        CoroutineHelper::Instance()->StartCoroutine(RepairInstalled(std::move(shipped), clearType, onDone));
    };
    CoroutineHelper::Instance()->StartCoroutine(
        SimpleLoader::Load(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath), onLoaded, nullptr, false));
}

} // namespace Vesk
