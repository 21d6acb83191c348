#pragma once

#include "platform/object/Delegate.h"
#include "platform/web/WebRequest.h"

namespace Vesk {

/// The codes that the launcher and the update flow report, and the headers of a failed request in a report's text.
class SCRIPT_CLASS("Vesk") LogRespondData {
public:
    /// Where the update flow sends its failure reports: a code and a text. None sends nothing.
    using SimLogRespond = Delegate<void(int code, const std::string& message)>;

    static constexpr int RES_DOWNLOAD_FAILED = 1001;
    static constexpr int RES_WRITE_FAILED = 1002;
    static constexpr int RES_MD5CHECK_FAILED = 1003;
    static constexpr int RES_VERSION_ERROR = 1004;
    static constexpr int DLL_LOAD_FAILED = 1005;
    static constexpr int CDN_SWITCH_TO_BACKUP = 1016;
    static constexpr int PKG_DOWNLOAD_FAILED = 1017;

    /// "name:value, " for each response header in the order of arrival; "" for none.
    PATCHABLE static std::string GetRespHeaderInfo(const Ref<WebRequest>& request);
};

} // namespace Vesk
