// The launcher's own files: the merge after an application change, the server's list, the downloads, the checks of
// the critical files, and the code that comes with them.

#include "core/android/BaseNativeProxy.h"
#include "core/device/DESCrypto.h"
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/driver/Driver.h"
#include "launcher/driver/DriverCommPaths.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverLoads.h"
#include "launcher/driver/DriverUpdater.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/driver/RetryLoop.h"
#include "launcher/driver/WriteInPlace.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/TextAsset.h"
#include "platform/object/CodePatch.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/web/BundleCache.h"
#include "resources/items/AssetBundleExtensions.h"
#include "resources/simple/SimpleDownloader.h"
#include "resources/simple/SimpleLoader.h"
#include "ui/tools/UniBG.h"

#include <algorithm>

namespace Vesk {
namespace {

using Loaded = DriverLoads::Loaded;

void DeleteInstalled(const std::string& path) {
    FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath(path));
    BundleCache::ClearAllCachedVersions(ToLower(path));
}

/// Whether downloaded bytes read as a launcher list. An error page served in its place does not, and nor does an empty
/// file: a release always lists the game's version list, and one caught before its list was written has none.
bool ReadsAsAList(ByteView bytes) {
    const std::string text = Replace(std::string(AsText(bytes)), "\r", " ");
    for (const std::string& line : Split(text, '\n'))
        if (!line.empty() && DriverVersionEntry::StrToDriverVersionEntry(line))
            return true;
    return false;
}

/// One more fetch of the server's launcher list, which takes the place of the one in use when it reads as a list. A
/// launcher file that failed its check may have been checked against a list spoilt on its way: asked for again under
/// the same entry, it would fail for good, and the player would never get past the retry dialog.
Routine RefetchDriverVersionFile() {
    const std::string path = TPHelper::GetTPPath(DriverCommPaths::ServerDriverVerFilePath);
    const std::string local = PathUtils::GetPDResRealFilePath(path);
    const auto ended = std::make_shared<bool>(false);
    std::optional<Routine> download = SimpleDownloader::DownloadURFile(
        DriverUpdater::GetResBaseUrl(path), std::nullopt, [local, ended](bool ok, Ref<WebRequest> request) {
            *ended = true;
            if (ok && ReadsAsAList(request->data()) && WriteInPlace(local, request->data()))
                DriverVersionMgr::Instance()->Init();
        });
    if (download)
        co_await *download;
    while (!*ended)
        co_await NextFrame();
}

/// A launcher file's download; a retry checks the server's launcher list again first.
Routine UpdateLauncherFile(std::string path, bool isRetry, DriverUpdater::OnDownloaded onDownloaded,
                           Action onDownloadFailed, DriverUpdater::OnDownloadProgress onDownloadProgress) {
    if (isRetry)
        co_await RefetchDriverVersionFile();
    co_await DriverUpdater::UpdateFile(path, onDownloaded, onDownloadFailed, onDownloadProgress);
}

} // namespace

Routine Driver::HandleExtractDriverVerFile() {
    const std::string localList =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(DriverCommPaths::LocalDriverVerFilePath));
    const std::string marker = PathUtils::GetPDResRealFilePath(DriverCommPaths::LocalAppChangeFilePath);
    const bool hadList = FileUtils::IsFileExists(localList);
    if (!FileUtils::IsFileExists(marker) && hadList)
        co_return;

    ZLogger::Info("从包体目录中提取DriverVersion.txt到持久化目录");
    const auto shipped = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(TPHelper::GetTPPath(DriverCommPaths::ServerDriverVerFilePath), shipped, false,
                                   SimpleLoader::UD_BYTES);
    if (shipped->value.IsNone())
        co_return;
    const std::optional<Bytes> bytes = DriverLoads::BytesOf(shipped->value);
    if (!bytes) {
        ZLogger::Error("Driver文件数据获取错误 ({0})", shipped->value.TypeName());
        co_return;
    }
    if (!WriteInPlace(marker, *bytes))
        co_return;

    const Ref versions = DriverVersionMgr::Instance();
    DriverVersionMgr::Table package = versions->LoadVersionsInfoFromFile(DriverCommPaths::LocalAppChangeFilePath);
    if (hadList) {
        DriverVersionMgr::Table installed =
            versions->LoadVersionsInfoFromFile(TPHelper::GetTPPath(DriverCommPaths::LocalDriverVerFilePath));
        for (auto& [path, entry] : package) {
            if (!FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath(path)))
                continue;
            const Ref<DriverVersionEntry>* mine = FindValue(installed, path);
            if (mine && (*mine)->svnVersion() > entry->svnVersion())
                package[path] = (*mine)->Clone(); // the downloaded file is newer than the package's and stays
            else
                DeleteInstalled(path);
            installed.erase(path);
        }
        for (const auto& [path, entry] : installed)
            if (FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath(path)))
                DeleteInstalled(path);
    } else {
        for (const auto& [path, entry] : package)
            DeleteInstalled(path);
    }
    WriteInPlace(localList, AsBytes(DriverVersionMgr::GenVersionsContentByDict(package)));
}

Routine Driver::DownloadDriverVersionFile() {
    ZLogger::Info("下载DriverVersion文件");
    const std::string path = TPHelper::GetTPPath(DriverCommPaths::ServerDriverVerFilePath);
    const std::string local = PathUtils::GetPDResRealFilePath(path);
    DriverDownloadStatusUtil::SetDownloadConfigData(_downloadTypeDataAry[DOWNLOADTYPE_DRIVERVERSION]);
    const auto loop = std::make_shared<RetryLoop>();
    loop->retry = [self = Ref(this), path, local, weak = std::weak_ptr<RetryLoop>(loop)] {
        if (!self)
            return;
        const std::string url = DriverUpdater::GetResBaseUrl(path);
        std::optional<Routine> download =
            SimpleDownloader::DownloadURFile(url, std::nullopt, [url, local, weak](bool ok, Ref<WebRequest> request) {
                const auto loop = weak.lock();
                if (!loop)
                    return;
                if (ok && !ReadsAsAList(request->data())) {
                    // Kept, it would leave every launcher file unlisted: the list is fetched again instead. The
                    // failure line and its report say why, where the request itself has no error to tell.
                    const std::string cause =
                        Format("{0} bytes that hold no line of a launcher list", request->data().size());
                    ZLogger::Error("[Driver] {0} gave {1}", url, cause);
                    request->RejectContent(cause);
                    ok = false;
                }
                if (!ok)
                    return DriverDownloadStatusUtil::OnDownLoadFailed(loop->retry, request, "");
                DriverDownloadStatusUtil::OnDownLoadSuccess();
                if (WriteInPlace(local, request->data())) {
                    loop->isDone = true;
                    ZLogger::Info("下载DriverVersion并写入到本地成功");
                    return;
                }
                ApmSystem::Send(LogRespondData::RES_WRITE_FAILED,
                                Format("url={0} localFilePath={1} 目标资源ip信息:{2}", url, local,
                                       LogRespondData::GetRespHeaderInfo(request)));
                ZLogger::Error("下载DriverVersion成功、但写入本地失败，写入地址：{0}", local);
                DriverDownloadStatusUtil::ShowDialog(
                    TPHelper::I18NGetContent("Prompt"),
                    Format("{0}(526)", TPHelper::I18NGetContent("WriteFileFailedInfo")),
                    TPHelper::I18NGetContent("Retry"), loop->retry, DriverDownloadStatusUtil::RetryConfirmSeconds);
            });
        if (download)
            self->StartCoroutine(*download);
    };
    loop->retry();
    while (!loop->isDone)
        co_await NextFrame();
}

Routine Driver::UpdateDriverReses(float baseProg, float updateProg) {
    ZLogger::Info("更新driver下的所有资源");
    const Ref versions = DriverVersionMgr::Instance();
    const bool background = versions->IsNeedToUpdate(TPHelper::GetTPPath(DriverCommPaths::DriverLoadingBGFilePath));
    const bool texts = versions->IsNeedToUpdate(TPHelper::GetTPMapPath(DriverCommPaths::I18NDriverFilePath));
    std::vector<Ref<DriverVersionEntry>> list;
    int64_t total = 0;
    versions->CollectNeedToUpdateFiles(list, total);
    const auto done = std::make_shared<double>(0);
    // Sizes come from the server's list, negative ones too: the progress stays within its span whatever they say.
    const auto fraction = [total](double bytes) {
        return total > 0 ? std::clamp(bytes / static_cast<double>(total), 0.0, 1.0) : 0.0;
    };

    for (const Ref<DriverVersionEntry>& entry : list) {
        DriverDownloadStatusUtil::SetDownloadConfigData(_downloadTypeDataAry[DOWNLOADTYPE_DRIVERRES]);
        const auto loop = std::make_shared<RetryLoop>();
        loop->retry = [self = Ref(this), entry, done, baseProg, updateProg, fraction,
                       weak = std::weak_ptr<RetryLoop>(loop)] {
            if (!self)
                return;
            const auto onDownloaded = [self, entry, done, baseProg, updateProg, fraction, weak](const Bytes& bytes) {
                DriverDownloadStatusUtil::OnDownLoadSuccess();
                if (const auto loop = weak.lock())
                    loop->isDone = true;
                if (static_cast<int64_t>(bytes.size()) != entry->byteSize())
                    ZLogger::Warning("DownloadFile Size Not Consistent ({0}({1}/{2})", entry->filePath(), bytes.size(),
                                     entry->byteSize());
                *done += entry->byteSize();
                self->SetProgress(baseProg + updateProg * static_cast<float>(fraction(*done)));
            };
            const auto onFailed = [entry, weak] {
                if (const auto loop = weak.lock())
                    DriverDownloadStatusUtil::OnDownLoadFailed(loop->retry, nullptr, entry->filePath());
            };
            const auto onProgress = [self, entry, done, baseProg, updateProg, fraction](float part) {
                self->SetProgress(baseProg +
                                  updateProg * static_cast<float>(fraction(*done + entry->byteSize() * double(part))));
            };
            if (const auto loop = weak.lock())
                self->StartCoroutine(UpdateLauncherFile(entry->filePath(), std::exchange(loop->isRetry, true),
                                                        onDownloaded, onFailed, onProgress));
        };
        loop->retry();
        while (!loop->isDone)
            co_await NextFrame();
    }
    if (background)
        UniBG::Instance()->Reload(TPHelper::GetTPPath(DriverCommPaths::DriverLoadingBGFilePath));
    if (texts)
        co_await TPHelper::InitI18NContent();
}

Routine Driver::VerifyCritFiles() {
    ZLogger::Info("检查关键资源的版本是否为服务器版本");
    co_await VerifyFileVersion(TPHelper::GetTPPath(DriverCommPaths::GameVersionFilePath));
    if (isLoadDll)
        co_await VerifyFileVersion(DriverCommPaths::DllFilePath);
    co_await VerifyFileVersion(DriverCommPaths::ArborJarFilePath);
    const std::string jar = PathUtils::GetPDResRealFilePath(DriverCommPaths::ArborJarFilePath);
    if (!FileUtils::IsFileExists(jar))
        co_await ExtractFileToPD(DriverCommPaths::ArborJarFilePath, jar);
}

Routine Driver::VerifyFileVersion(std::string path) {
    const Ref versions = DriverVersionMgr::Instance();
    // Without a server entry no copy could ever pass the check, and the forced download would be retried for ever.
    if (!versions->GetServerVersionEntry(path)) {
        ZLogger::Warning("[Driver] the server's launcher list does not name {0}, so it is left unchecked", path);
        co_return;
    }
    const auto loaded = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(path, loaded, true, SimpleLoader::UD_BYTES);
    bool valid = false;
    if (const std::optional<Bytes> bytes = DriverLoads::BytesOf(loaded->value)) {
        const std::string md5 = DriverVersionEntry::GenVersion(*bytes);
        valid = versions->IsTheSameVersionWithServer(path, md5);
        if (valid)
            ZLogger::Info("检查了一次版本，确认了本地文件跟服务器上的版本是一致的，filePath：{0}", path);
        else
            ZLogger::Warning(
                "检查了一次版本，本地文件跟服务器上的版本不一致（本地版本：{0}，服务器版本：{1}），filePath：{2}", md5,
                versions->GetServerVersion(path).value_or(""), path);
    } else if (!loaded->value.IsNone()) {
        ZLogger::Error("{0} 数据文件数据获取错误 ({1})", path, loaded->value.TypeName());
    }
    if (valid)
        co_return;

    ZLogger::Warning("本地文件跟服务器上的版本不一致，强制下载更新，url：{0}", path);
    DriverDownloadStatusUtil::SetDownloadConfigData(_downloadTypeDataAry[DOWNLOADTYPE_DRIVERRES]);
    const auto loop = std::make_shared<RetryLoop>();
    loop->retry = [self = Ref(this), path, weak = std::weak_ptr<RetryLoop>(loop)] {
        if (!self)
            return;
        const auto loop = weak.lock();
        if (!loop)
            return;
        self->StartCoroutine(UpdateLauncherFile(
            path, std::exchange(loop->isRetry, true),
            [weak](const Bytes&) {
                DriverDownloadStatusUtil::OnDownLoadSuccess();
                if (const auto loop = weak.lock())
                    loop->isDone = true;
            },
            [path, weak] {
                if (const auto loop = weak.lock())
                    DriverDownloadStatusUtil::OnDownLoadFailed(loop->retry, nullptr, path);
            },
            nullptr));
    };
    loop->retry();
    while (!loop->isDone)
        co_await NextFrame();
}

Routine Driver::ExtractFileToPD(std::string path, std::string persistentPath) {
    const auto loaded = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(path, loaded, true, SimpleLoader::UD_BYTES);
    bool written = false;
    if (const std::optional<Bytes> bytes = DriverLoads::BytesOf(loaded->value))
        written = WriteInPlace(persistentPath, *bytes);
    else if (loaded->value.IsNone())
        ZLogger::Error("{0} 数据文件不存在", path);
    else
        ZLogger::Error("{0} 数据文件数据获取错误 ({1})", path, loaded->value.TypeName());
    if (!written)
        DriverDownloadStatusUtil::ShowDialog(TPHelper::I18NGetContent("Prompt"),
                                             Format("{0}(517)", TPHelper::I18NGetContent("WriteFileFailedInfo")),
                                             TPHelper::I18NGetContent("Exit"), BaseNativeProxy::Exit, 0);
}

namespace {

/// The code module is checked against a fresh list before a retry loads it: a copy that matched the list but did not
/// load, the persistent one or the package's own, stays as it is until the server publishes another, and without a
/// fresh list the retry would load the same bytes for ever, however often the player pressed the button.
Routine RecheckThenRetry(Ref<Driver> driver, std::string path, Action attempt) {
    co_await RefetchDriverVersionFile();
    co_await driver->VerifyFileVersion(path);
    if (driver)
        attempt();
}

} // namespace

Routine Driver::LoadDll() {
    ZLogger::Info("加载dll");
    const std::string path = DriverCommPaths::DllFilePath;
    const auto loop = std::make_shared<RetryLoop>();
    loop->retry = [self = Ref(this), path, weak = std::weak_ptr<RetryLoop>(loop)] {
        if (!self)
            return;
        const auto attempt = [self, path, weak] { self->LoadDllOnce(path, weak); };
        const auto loop = weak.lock();
        if (loop && std::exchange(loop->isRetry, true) && self->isCheckUpdate)
            self->StartCoroutine(RecheckThenRetry(self, path, attempt));
        else
            attempt();
    };
    loop->retry();
    while (!loop->isDone)
        co_await NextFrame();
}

void Driver::LoadDllOnce(const std::string& path, const std::weak_ptr<RetryLoop>& weak) {
    const auto take = [path, weak](Any value) {
        const auto loop = weak.lock();
        if (!loop)
            return;
        const Ref text = As<TextAsset>(value.object());
        if (text) {
            Bytes bytes = text->bytes();
            try {
                // "XX" in front marks a module that the resource key encrypts.
                if (bytes.size() >= 2 && bytes[0] == 'X' && bytes[1] == 'X')
                    bytes = DESCrypto::Decrypt(ByteView(bytes).subspan(2), DESCrypto::GetResNumber());
                CodePatch::Load(bytes);
                loop->isDone = true;
            } catch (const std::exception& error) {
                ZLogger::Error("[Driver] the code module does not load: {0}", error.what());
            }
            EngineObject::DestroyImmediate(text);
        } else {
            ApmSystem::Send(LogRespondData::DLL_LOAD_FAILED,
                            Format("DLL文件数据获取错误 dllFilePath={0} type={1}", path, value.TypeName()));
            ZLogger::Error("DLL文件数据获取错误 ({0})", value.TypeName());
        }
        if (loop->isDone)
            return;
        ApmSystem::Send(LogRespondData::DLL_LOAD_FAILED, Format("DLL文件加载失败 dllFilePath={0}", path));
        ZLogger::Error("DLL文件加载失败，filePath：{0}", path);
        DriverDownloadStatusUtil::ShowDialog(
            TPHelper::I18NGetContent("Prompt"), Format("{0}(530)", TPHelper::I18NGetContent("DLLLoadedFailedInfo")),
            TPHelper::I18NGetContent("Retry"), loop->retry, DriverDownloadStatusUtil::RetryConfirmSeconds);
    };
    // With update checks on, the copy in the persistent folder came from a content server: it runs only as bytes
    // that match the server's list, read once, so that the file cannot change between the check and the load. A
    // copy that does not match gives way to the package's.
    const std::string persistent = PathUtils::GetPDResRealFilePath(path);
    if (isCheckUpdate && FileUtils::IsFileExists(persistent)) {
        const std::optional<Bytes> bytes = FileUtils::ReadBinFromFile(persistent);
        if (bytes && DriverUpdater::IsServerVersion(path, *bytes)) {
            const Ref bundle = Bundle::LoadFromMemory(*bytes);
            take(bundle ? Any(AssetBundleExtensions::GetMainAsset(bundle)) : Any());
            if (bundle)
                bundle->Unload(false);
            return;
        }
        ZLogger::Error("[Driver] {0} in the persistent folder does not match the server's list, so the package's "
                       "code module is loaded instead",
                       path);
        FileUtils::DeleteFile(persistent);
    }
    StartCoroutine(SimpleLoader::Load(path, take, nullptr, true));
}

Routine Driver::MendLoad(std::string path) {
    if (!FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath(path)))
        co_return;
    if (!DriverVersionMgr::Instance()->GetServerVersion(path))
        co_return;
    co_await VerifyFileVersion(path);

    // The bundle is read from the bytes that were just checked, so that no other copy can slip in between.
    const std::optional<Bytes> bytes = FileUtils::ReadBinFromFile(PathUtils::GetPDResRealFilePath(path));
    if (!bytes || !DriverUpdater::IsServerVersion(path, *bytes))
        co_return;
    const Ref bundle = Bundle::LoadFromMemory(*bytes);
    if (!bundle)
        co_return;
    for (const std::string_view name : {"MendP", "MendM"}) {
        const std::string asset = Format("{0}_{1}.bytes", name, MEND_VERSION);
        const Ref text = bundle->LoadAsset<TextAsset>(asset);
        if (!text)
            continue;
        try {
            CodePatch::Load(text->bytes());
        } catch (const std::exception& error) {
            ZLogger::Error("Load {0} error", asset);
            ZLogger::Warning("[Driver] {0}: {1}", asset, error.what());
        }
        EngineObject::DestroyImmediate(text);
    }
    bundle->Unload(true);
}

} // namespace Vesk
