#pragma once

#include "launcher/driver/DriverConfirmView.h"
#include "platform/object/Delegate.h"
#include "platform/web/WebRequest.h"

#include <vector>

namespace Vesk {

/// What the launcher does when one of its downloads fails: it reports the failure, moves to another content server,
/// and retries at once on a backup server or offers a retry dialog that confirms itself after 5 seconds. There is no
/// limit to the retries. Main thread only.
class SCRIPT_CLASS("Vesk") DriverDownloadStatusUtil {
public:
    /// The texts and codes of one kind of download.
    struct SCRIPT_CLASS() DownLoadTypeData {
        int switchRetryTime = 1;
        int errorCode = 0;
        int bakErrorCode = 0;
        std::string errorContentKey;
        /// With the request: {0} its address and {1} its error. Without one: {0} the file's path.
        std::string errorInfo;
    };

    static constexpr float RetryConfirmSeconds = 5;

    static void SetDownloadConfigData(const DownLoadTypeData& data);
    static void OnDownLoadSuccess();
    /// Retries at once after a switch to a backup server, at most as many times in a row as there are other servers;
    /// else shows the retry dialog.
    PATCHABLE static void OnDownLoadFailed(Action retry, const Ref<WebRequest>& request, const std::string& filePath);
    /// The content-server switch, with its reports.
    PATCHABLE static int SwitchCdnState();
    /// The retry dialog. Without a confirm view the message is logged and the retry runs after the countdown.
    PATCHABLE static void ShowConfirm(const std::string& contentKey, int errorCode, Action retry);
    /// Any launcher dialog, with the same fallback. While the view is on its way the dialog waits for it.
    static void ShowDialog(std::string title, std::string msg, std::string okLabel, Action okCb, float okTime);
    /// The confirm view's template is loading, and the dialogs asked for meanwhile wait for it.
    static void AwaitView();
    /// The template has loaded, or has failed to: the dialogs that waited go to the view, or to the fallback.
    static void EndAwaitView();

    static DownLoadTypeData useData;
    static inline bool isInited = false;

private:
    /// Retries made at once, without the dialog, since the last dialog or success.
    static inline int _retriesAtOnce = 0;
    static inline bool _isViewComing = false;
    static inline std::vector<DriverConfirmView::DriverConfirmData> _awaitingView;
};

} // namespace Vesk
