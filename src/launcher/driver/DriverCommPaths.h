#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The launcher's file names: relative paths under the package folder or the persistent "res" folder.
class SCRIPT_CLASS("Vesk") DriverCommPaths {
public:
    static inline const std::string ABFilePostfix = ".ab";
    static inline const std::string I18NDriverFilePath = "Arbor/Driver/INContent.ab";
    static inline const std::string UrlListFilePath = "UrlList_Android.txt";
    static inline const std::string LocalAppChangeFilePath = "appGRV_local.txt";
    static inline const std::string LocalDriverVerFilePath = "DriverVersion_local.txt";
    static inline const std::string ServerDriverVerFilePath = "DriverVersion.txt";
    static inline const std::string DriverLoadingBGFilePath = "Arbor/Driver/LoadingBG.ab";
    static inline const std::string DriverLoadViewFilePath = "Arbor/Driver/UDriverLoadView.ab";
    static inline const std::string DriverConfirmViewFilePath = "Arbor/Driver/UDriverConfirmView.ab";
    static inline const std::string GameVersionFilePath = "GameVersion.ab";
    /// The replacement code module.
    static inline const std::string DllFilePath = "Arbor/Code/VeskGame.ab";
    static inline const std::string MendFilePath = "Arbor/Code/Mend.ab";
    static inline const std::string GameStartDataFilePath = "Arbor/Driver/GameStartData.ab";
    static inline const std::string ArborJarFilePath = "arbor.jar";

    /// The split-held files of the launcher scene.
    static inline const std::string SHA_GO_NAME = "SplitHoldAssets";
    static inline const std::string SHA_TAG = "Vesk_SHA";
    static inline const std::string SHA_KEY_UrlListFilePath = "UrlList_Android.txt";
    static inline const std::string SHA_LocalSplitDataFlagFilePath = "SHASD_local.txt";
    static inline const std::string SHA_GameVersionFilePath_local = "GameVersion_local.txt";
    static inline const std::string SHA_ExtraVersionFilePath_local = "ExtraVersion_local.txt";

    /// Whole-file rewrites of the launcher go through this name, which the temporary-file clean-up knows.
    static inline const std::string DriverVerTmpSuffix = ".dlt4";
};

} // namespace Vesk
