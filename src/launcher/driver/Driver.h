#pragma once

#include "launcher/driver/DriverDownloadStatusUtil.h"
#include "platform/scene/Component.h"

#include <array>
#include <memory>

namespace Vesk {

class CanvasScaler;
class RectTransform;
struct RetryLoop;

/// The launcher: the one program component of the first scene, "Driver". It brings the launcher's own files up to the
/// content servers' versions, loads the code patches, then opens the start scene "UGameStart", puts the game's main
/// component on the main camera and destroys itself.
class SCRIPT_CLASS("Vesk") Driver final : public Component {
public:
    static constexpr std::string_view MEND_VERSION = "1";
    static constexpr int DOWNLOADTYPE_CONFIG = 0;
    static constexpr int DOWNLOADTYPE_DRIVERVERSION = 1;
    static constexpr int DOWNLOADTYPE_DRIVERRES = 2;

    std::string themeParkName = "mmo";
    std::string themeParkMapContent = "cn";
    std::string themeParkCustomContent;
    std::string STARTGAME_NAME = "Vesk.UMain";
    /// Load the replacement code module instead of the built-in one.
    bool isLoadDll = false;
    bool isCheckUpdate = true;
    bool isClearPersistentData = false;
    Ref<SceneObject> uDriverRoot;

    /// The intro video holds the launcher back while it plays.
    void SetPlayingVPState(bool isPlaying) { _isPlayingVP = isPlaying; }
    void UpdateCanvasScale();
    /// The Android side's answer to "checkAppReady"; the text is not read, and only the first answer to the question
    /// counts.
    void callback_checkAppReady(const std::string& text);

    /// The loading view's progress, in percent.
    PROPERTY float progress() const;

    Routine HandleDrive();
    Routine LoadUrlList();
    Routine CheckAndHandleClearPDRes();
    Routine HandleDrive_Step2();
    Routine GameStart();
    Routine ShowDriverLoadUI();
    Routine ShowDriverConfirmUI();
    Routine HandleExtractDriverVerFile();
    Routine DownloadDriverVersionFile();
    Routine UpdateDriverReses(float baseProg, float updateProg);
    Routine VerifyCritFiles();
    Routine VerifyFileVersion(std::string path);
    Routine ExtractFileToPD(std::string path, std::string persistentPath);
    Routine LoadDll();
    Routine MendLoad(std::string path);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    Routine OnStart();
    void SetProgress(float percent);
    /// One try of `LoadDll`; a failure shows the dialog that offers the loop's retry.
    void LoadDllOnce(const std::string& path, const std::weak_ptr<RetryLoop>& weak);

    std::array<DriverDownloadStatusUtil::DownLoadTypeData, 3> _downloadTypeDataAry = {{
        {1, 524, 525, "DownloadFailedInfo", "config.txt下载失败，真实请求url：{0}，错误信息：{1}"},
        {1, 536, 537, "BasicConfigDownloadFailedInfo", "下载DriverVersion失败，真实请求url：{0}，错误信息：{1}"},
        {1, 538, 539, "UpdateFailedInfo1", "下载DriverVersion中定义的资源失败，文件路径: {0}"},
    }};
    /// The one that runs, until it is destroyed at the hand-over. Another made meanwhile refuses and removes itself.
    static inline Ref<Driver> _running;
    bool _isRefused = false;
    bool _isPlayingVP = false;
    Ref<RectTransform> _uDriverRootTrans;
    Ref<CanvasScaler> _uDriverRootCanvasScaler;
    Ref<RectTransform> _preBGTrans;
    bool _hasRoot = false;
    bool _isCodeLoaded = false;
    bool _isAppReadyAsked = false;
    bool _isAppReadyAnswered = false;
};

} // namespace Vesk
