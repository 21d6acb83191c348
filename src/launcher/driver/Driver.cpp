#include "launcher/driver/Driver.h"

#include "core/android/BaseNativeProxy.h"
#include "core/android/NativeProxy.h"
#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/logging/BaseLogger.h"
#include "core/logging/ZLogger.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/driver/DriverCommPaths.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverConfirmView.h"
#include "launcher/driver/DriverLoadView.h"
#include "launcher/driver/DriverLoads.h"
#include "launcher/driver/DriverUpdater.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/driver/RetryLoop.h"
#include "launcher/driver/SplitHoldFiles.h"
#include "launcher/driver/WriteInPlace.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/SceneLoader.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/graphics/Camera.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Type.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/web/BundleCache.h"
#include "resources/data/AssetList.h"
#include "resources/simple/SimpleDownloader.h"
#include "resources/simple/SimpleLoader.h"
#include "ui/tools/UniBG.h"
#include "ui/tools/UniBGLoader.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace Vesk {
namespace {

constexpr std::string_view DriverSceneName = "Driver";
constexpr std::string_view StartSceneName = "UGameStart";

using Loaded = DriverLoads::Loaded;

void CallAndroid(const std::string& method, const std::vector<Any>& arguments) {
    if (AndroidActivity::currentActivity)
        AndroidActivity::currentActivity->Call(method, arguments);
    else
        ZLogger::Error("[Driver] no Android side for {0}", method);
}

/// What keeps an address list's configuration address from being fetched, or nothing when it can be.
std::string ConfigAddressProblem(const Ref<UrlList>& list) {
    if (!list || list->configFileUrl.empty())
        return "it is missing or not a JSON object with \"configFileUrl\"";
    // The downloads put one text into the address: a placeholder of another number fails every try before it starts.
    try {
        Format(list->configFileUrl, std::string());
        return {};
    } catch (const FormatError&) {
        return Format("\"{0}\" has a placeholder other than {{0}}", list->configFileUrl);
    }
}

} // namespace

float Driver::progress() const {
    return DriverLoadView::Instance()->progress();
}

void Driver::SetProgress(float percent) {
    DriverLoadView::Instance()->SetProgress(percent);
}

void Driver::Awake() {
    // A launcher scene that holds a copy of this object: the two fetched every launcher file twice, and the one that
    // the Android side did not answer stayed behind the game for good. The copy goes whole, since the answer is sent
    // to an object by its name, which the copy shares.
    if (_running && !_running->IsDestroyed() && _running.get() != this) {
        ZLogger::Error("[Driver] a launcher runs already, on {0}; the copy on {1} removes itself",
                       _running->sceneObject()->name(), sceneObject()->name());
        _isRefused = true;
        if (_running->sceneObject() == sceneObject())
            EngineObject::Destroy(Ref<EngineObject>(this));
        else
            EngineObject::Destroy(sceneObject());
        return;
    }
    _running = this;
    TPHelper::themeParkName = themeParkName;
    TPHelper::themeParkMapContent = themeParkMapContent;
    TPHelper::themeParkCustomContent = themeParkCustomContent;
    if (isClearPersistentData) {
        // The wipe takes this run's log file with it, so the lines after it go on in a fresh one.
        const bool logsToAFile = BaseLogger::GetLogFilePath().has_value();
        std::error_code ignored;
        std::filesystem::remove_all(Application::persistentDataPath(), ignored);
        BundleCache::ClearCache();
        if (logsToAFile) {
            BaseLogger::Release();
            BaseLogger::Init();
        }
    }

    BaseLogger::SetLogLevels(static_cast<LogLevel>(60));
    // The sink stays through the game, which releases the logger only at a quit: a return to the launcher finds it
    // set, and registering it again would warn of it, in a report of its own, at every return.
    BaseLogger::UnRegisterLogMsgCallBack(ApmSystem::SendLog);
    BaseLogger::RegisterLogMsgCallBack(ApmSystem::SendLog);
    ApmSystem::SetSendLogLevel(static_cast<LogLevel>(60));
    // A return to the launcher in the same process runs it as a fresh start would, and chooses the game's code again:
    // what an earlier pass patched must not outlast a list that no longer names it.
    if (const int restored = CodePatch::RestoreAll(); restored > 0)
        ZLogger::Warning("[Driver] {0} functions that an earlier pass patched run their own code again", restored);

    // The package's address list tells whether the files that the scene carries are needed.
    const Ref request = WebRequest::Get(PathUtils::GetSAResURI(DriverCommPaths::UrlListFilePath))->Send();
    while (!request->isDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SplitHoldFiles::Decide(request->hasFailed() ? std::nullopt : std::optional<Bytes>(request->data()));
    request->Dispose();

    DriverConfig::isCheckUpdate = isCheckUpdate;
    if (isLoadDll && !isCheckUpdate)
        FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath(DriverCommPaths::DllFilePath));
    ScreenResizeHelper::Init();

    if (!uDriverRoot) {
        ZLogger::Error("uDriverRoot not set!!!");
    } else {
        _uDriverRootTrans = uDriverRoot->GetComponent<RectTransform>();
        _uDriverRootCanvasScaler = uDriverRoot->GetComponent<CanvasScaler>();
        _hasRoot = true;
        if (!_uDriverRootTrans || !_uDriverRootCanvasScaler) {
            ZLogger::Error("uDriverRoot not have canvas component!!!");
        } else {
            if (_isPlayingVP)
                uDriverRoot->SetActive(false);
            if (const Ref background = uDriverRoot->FindChild("PreBG"))
                _preBGTrans = background->GetComponent<RectTransform>();
            UpdateCanvasScale();
            ScreenResizeHelper::AddCallback({this, &Driver::UpdateCanvasScale});
        }
    }
    SceneObject::DontDestroyOnLoad(sceneObject());
}

void Driver::UpdateCanvasScale() {
    if (_uDriverRootCanvasScaler)
        _uDriverRootCanvasScaler->matchWidthOrHeight = ScreenResizeHelper::isFitWidth() ? 0.0f : 1.0f;
    if (_preBGTrans)
        _preBGTrans->setSizeDelta(ScreenResizeHelper::BGSizeDelta());
}

void Driver::Start() {
    if (_hasRoot)
        StartCoroutine(OnStart());
}

void Driver::Update() {
    if (!_isRefused)
        ScreenResizeHelper::Update();
}

Routine Driver::OnStart() {
    uDriverRoot->SetActive(false);
    while (_isPlayingVP)
        co_await NextFrame();
    uDriverRoot->SetActive(true);
    Application::targetFrameRate = DriverConfig::defaultFrame;
    StartCoroutine(ShowDriverLoadUI());
    StartCoroutine(ShowDriverConfirmUI());
    BaseNativeProxy::Init(sceneObject());
    co_await HandleDrive();
    _isAppReadyAsked = true;
    CallAndroid("checkAppReady", {Any(Application::persistentDataPath()), Any(std::string("callback_checkAppReady"))});
}

void Driver::callback_checkAppReady(const std::string&) {
    // An answer before the question would start the game before the launcher's files, its code among them, were
    // brought up to date and checked.
    if (!_isAppReadyAsked) {
        ZLogger::Warning("[Driver] checkAppReady answered before it was asked; the answer is dropped");
        return;
    }
    // A second answer would start the game a second time.
    if (std::exchange(_isAppReadyAnswered, true)) {
        ZLogger::Warning("[Driver] checkAppReady answered again; the first answer stands");
        return;
    }
    StartCoroutine(HandleDrive_Step2());
}

Routine Driver::HandleDrive() {
    ZLogger::Info("InitI18NContent");
    co_await TPHelper::InitI18NContent();
    BaseNativeProxy::CsCallInitConfig();
    SetProgress(2);
    ZLogger::Info("LoadUrlList");
    co_await LoadUrlList();
    ApmSystem::ResetCDNIP();
    SetProgress(5);
    if (!isCheckUpdate) {
        SetProgress(86);
        co_return;
    }
    ZLogger::Info("CheckAndHandleClearPDRes");
    co_await CheckAndHandleClearPDRes();
    SetProgress(20);

    const std::string textTable =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPMapPath(DriverCommPaths::I18NDriverFilePath));
    const bool hadTextTable = FileUtils::IsFileExists(textTable);
    ZLogger::Info("HandleExtractDriverVerFile");
    co_await HandleExtractDriverVerFile();
    if (hadTextTable && !FileUtils::IsFileExists(textTable))
        co_await TPHelper::InitI18NContent();
    SetProgress(25);
    ZLogger::Info("DownloadDriverVersionFile");
    co_await DownloadDriverVersionFile();
    SetProgress(36);
    ZLogger::Info("DriverVersionMgr.Init");
    DriverVersionMgr::Instance()->Init();
    SetProgress(40);
    ZLogger::Info("UpdateDriverReses");
    DriverUpdater::simLogRespond = [](int code, const std::string& message) { ApmSystem::SendAP(code, message); };
    co_await UpdateDriverReses(40, 32);
    SetProgress(72);
    ZLogger::Info("VerifyCritFiles");
    co_await VerifyCritFiles();
    SetProgress(86);
    DriverUpdater::simLogRespond = nullptr;
}

Routine Driver::LoadUrlList() {
    ZLogger::Info("UrlList文件从内置资源或包体目录中读取");
    auto loaded = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(DriverCommPaths::UrlListFilePath, loaded, true, SimpleLoader::UD_BYTES);
    const auto parse = [](const Any& value) {
        const std::optional<Bytes> bytes = DriverLoads::BytesOf(value);
        return bytes ? UrlList::FromJson(AsText(*bytes)) : nullptr;
    };
    // A damaged copy in the persistent folder, or one without an address that update checks can fetch, gives way to
    // the package's, which the release check then puts back.
    const Ref persistentList = parse(loaded->value);
    const std::string problem = !persistentList ? std::string("it is not a JSON object")
                                : isCheckUpdate ? ConfigAddressProblem(persistentList)
                                                : std::string();
    if (!problem.empty() &&
        FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath(DriverCommPaths::UrlListFilePath))) {
        ZLogger::Error("[Driver] the persistent copy of {0} cannot be used ({1}); the package's is read instead",
                       DriverCommPaths::UrlListFilePath, problem);
        loaded = std::make_shared<Loaded>();
        co_await DriverLoads::LoadInto(DriverCommPaths::UrlListFilePath, loaded, false, SimpleLoader::UD_BYTES);
    }
    if (!loaded->value.IsNone()) {
        DriverConfig::urlListContent = DriverLoads::BytesOf(loaded->value);
        if (const Ref list = parse(loaded->value)) {
            DriverConfig::urlList = list;
            ZLogger::Info("UrlList文件成功，Paths.urlList初始化完毕");
        } else {
            DriverConfig::urlList = UrlList::Create();
            ZLogger::Error("UrlList文件数据获取错误 ({0})， UrlList中的值将使用初始化的空值", loaded->value.TypeName());
        }
    } else {
        DriverConfig::urlList = UrlList::Create();
        ZLogger::Error("UrlList文件加载失败，UrlList中的值将使用初始化的空值");
    }
    if (!isCheckUpdate) {
        DriverConfig::urlList->LoadConfig("");
        co_return;
    }
    if (const std::string unusable = ConfigAddressProblem(DriverConfig::urlList); !unusable.empty()) {
        // Without a usable address nothing can be fetched, and retrying would only ask that address for ever: the
        // player is told, and can leave.
        ZLogger::Error("[Driver] {0} names no configuration address that can be fetched ({1}), so the launcher cannot "
                       "update",
                       DriverCommPaths::UrlListFilePath, unusable);
        DriverDownloadStatusUtil::ShowDialog(TPHelper::I18NGetContent("Prompt"),
                                             Format("{0}({1})", TPHelper::I18NGetContent("DownloadFailedInfo"),
                                                    _downloadTypeDataAry[DOWNLOADTYPE_CONFIG].errorCode),
                                             TPHelper::I18NGetContent("Exit"), BaseNativeProxy::Exit, 0);
        for (;;)
            co_await NextFrame();
    }

    ZLogger::Info("下载UrlList的config文件");
    DriverDownloadStatusUtil::SetDownloadConfigData(_downloadTypeDataAry[DOWNLOADTYPE_CONFIG]);
    const auto text = std::make_shared<std::optional<std::string>>();
    const auto loop = std::make_shared<RetryLoop>();
    loop->retry = [self = Ref(this), text, weak = std::weak_ptr<RetryLoop>(loop)] {
        if (!self)
            return;
        std::optional<Routine> download = SimpleDownloader::DownloadURFile(
            DriverConfig::urlList->configFileUrl, std::nullopt, [text, weak](bool ok, Ref<WebRequest> request) {
                if (ok) {
                    *text = request->text();
                    DriverDownloadStatusUtil::OnDownLoadSuccess();
                } else if (const auto loop = weak.lock()) {
                    DriverDownloadStatusUtil::OnDownLoadFailed(loop->retry, request, "");
                }
            });
        if (download)
            self->StartCoroutine(*download);
    };
    loop->retry();
    while (!*text)
        co_await NextFrame();
    DriverConfig::urlList->LoadConfig(**text);
}

Routine Driver::CheckAndHandleClearPDRes() {
    ZLogger::Info("检查游戏发布标识，若持久化路径中有版本标识、且与发布包中的版本标识不同，则整理持久化路径");
    const std::string persistentCopy = PathUtils::GetPDResRealFilePath(DriverCommPaths::UrlListFilePath);
    std::string oldVersion = "0";
    bool tidy = false, extract = false;
    std::optional<Bytes> packageBytes = DriverConfig::urlListContent;

    if (!DriverConfig::urlListContent) {
        tidy = true;
    } else if (!FileUtils::IsFileExists(persistentCopy)) {
        extract = true;
    } else {
        const auto persistent = std::make_shared<Loaded>();
        co_await DriverLoads::LoadInto(DriverCommPaths::UrlListFilePath, persistent, true, SimpleLoader::UD_BYTES);
        const std::optional<Bytes> persistentBytes = DriverLoads::BytesOf(persistent->value);
        if (!persistentBytes) {
            ZLogger::Error("持久化目录下的UrlList文件数据获取错误 ({0})", persistent->value.TypeName());
        } else {
            if (const Ref old = UrlList::FromJson(AsText(*persistentBytes)))
                oldVersion = old->gameReleaseVersion;
            const auto shipped = std::make_shared<Loaded>();
            co_await DriverLoads::LoadInto(DriverCommPaths::UrlListFilePath, shipped, false, SimpleLoader::UD_BYTES);
            packageBytes = DriverLoads::BytesOf(shipped->value);
            const Ref packageList = packageBytes ? UrlList::FromJson(AsText(*packageBytes)) : nullptr;
            const std::string newVersion =
                packageList ? packageList->gameReleaseVersion : DriverConfig::urlList->gameReleaseVersion;
            tidy = extract = oldVersion != newVersion;
        }
    }

    if (tidy) {
        ZLogger::Warning("Caching Clean State: {0}", BundleCache::ClearCache());
        // A failed write is logged and the start goes on, as with every file helper of the launcher.
        WriteInPlace(PathUtils::GetPDResRealFilePath(DriverCommPaths::LocalAppChangeFilePath), AsBytes(oldVersion),
                     DriverCommPaths::DriverVerTmpSuffix);
        ZLogger::Info("游戏发布版本更新，写文件表明需要整理持久化目录版本资源");
    } else if (extract) {
        ZLogger::Info("持久化目录中无UrlList文件，不进行游戏发布版本对比，不处理持久化目录中的资源");
    } else {
        ZLogger::Info("游戏发布版本不变，不处理持久化目录中的资源");
    }
    if (extract && packageBytes && WriteInPlace(persistentCopy, *packageBytes, DriverCommPaths::DriverVerTmpSuffix))
        ZLogger::Info("将包中的UrlList提取到持久化路径");
    DriverConfig::urlListContent.reset();
}

Routine Driver::HandleDrive_Step2() {
    ZLogger::Info("DeviceInfo Init");
    DeviceInfo::Init();
    if (isLoadDll) {
        co_await LoadDll();
        SetProgress(92);
    } else {
        SetProgress(92);
        if (isCheckUpdate)
            co_await MendLoad(DriverCommPaths::MendFilePath);
    }
    co_await GameStart();
}

Routine Driver::GameStart() {
    if (const Ref events = sceneObject()->FindChild("EventSystem"))
        events->SetActive(false);
    ZLogger::Info("开始启动游戏");
    co_await SceneLoader::LoadSceneAsync(std::string(StartSceneName), LoadSceneMode::Additive);
    if (const Ref own = SceneManager::GetSceneByName(DriverSceneName))
        co_await SceneManager::UnloadSceneAsync(own);

    const auto loaded = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(DriverCommPaths::GameStartDataFilePath, loaded, true, SimpleLoader::UD_DH);
    const Ref startData = As<ObjectTemplate>(loaded->value.object());
    if (!startData) {
        ZLogger::Error("GameStartData Load Type Error, ({0})", loaded->value.TypeName());
    } else if (const Ref list = startData->GetComponent<AssetList>(); !list) {
        ZLogger::Error("GameStartData Load Error, AssetList missing");
    } else if (const Ref scene = SceneManager::GetSceneByName(StartSceneName)) {
        SceneManager::SetActiveScene(scene);
        for (const Ref<EngineObject>& entry : list->list) {
            if (!entry)
                continue;
            for (const Ref<SceneObject>& root : scene->GetRootObjects())
                if (root->name() == entry->name()) {
                    EngineObject::DestroyImmediate(root);
                    break;
                }
            const Ref copy = EngineObject::Instantiate(entry);
            copy->setName(entry->name());
        }
    }

    const Type* main = Type::Find(STARTGAME_NAME);
    const Ref camera = Camera::main();
    if (!main || !camera)
        ZLogger::Error("[Driver] cannot start {0} (camera: {1})", STARTGAME_NAME, camera ? "yes" : "no");
    else
        camera->sceneObject()->AddComponent(TypeRef(main));
    co_await EndOfFrame();

    if (const Ref view = DriverConfirmView::Instance())
        view->Destroy();
    DriverLoadView::Instance()->Destroy();
    ScreenResizeHelper::RemoveCallback({this, &Driver::UpdateCanvasScale});
    if (uDriverRoot)
        EngineObject::Destroy(uDriverRoot);
    EngineObject::Destroy(sceneObject());
}

Routine Driver::ShowDriverLoadUI() {
    ZLogger::Info("显示DriverLoad UI");
    UniBG::Instance()->Init(TPHelper::GetTPPath(DriverCommPaths::DriverLoadingBGFilePath), New<SLUniBGLoader>());
    const auto loaded = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(DriverCommPaths::DriverLoadViewFilePath, loaded, true, SimpleLoader::UD_DH);
    if (const Ref view = As<ObjectTemplate>(loaded->value.object())) {
        const Ref copy = As<SceneObject>(EngineObject::Instantiate(view));
        DriverLoadView::Instance()->Init(copy);
        if (uDriverRoot)
            DriverLoadView::Instance()->SetParent(uDriverRoot->transform());
        UniBG::Instance()->AddBG(copy->transform());
    } else {
        ZLogger::Error("LoadView文件数据获取错误 ({0})", loaded->value.TypeName());
    }
}

Routine Driver::ShowDriverConfirmUI() {
    ZLogger::Info("显示DriverConfirm UI");
    DriverDownloadStatusUtil::AwaitView();
    // Also when the launcher goes while the template loads, so that no dialog waits for a view that never comes.
    const ScopeExit viewDecided(DriverDownloadStatusUtil::EndAwaitView);
    const auto loaded = std::make_shared<Loaded>();
    co_await DriverLoads::LoadInto(TPHelper::GetTPMapPath(DriverCommPaths::DriverConfirmViewFilePath), loaded, true,
                                   SimpleLoader::UD_DH);
    if (const Ref view = As<ObjectTemplate>(loaded->value.object())) {
        const Ref copy = As<SceneObject>(EngineObject::Instantiate(view));
        if (uDriverRoot) {
            copy->transform()->SetParent(uDriverRoot->transform(), false);
            copy->transform()->SetAsLastSibling();
        }
        DriverConfirmView::Init(copy);
    } else {
        ZLogger::Error("DriverConfirmView文件数据获取错误 ({0})", loaded->value.TypeName());
    }
}

} // namespace Vesk
