#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Marks.h"

#include <array>
#include <string>

namespace Vesk {

/// The names of files and folders that the start-up, the resource manager and the update flow share.
class SCRIPT_CLASS("Vesk") GameCommPaths {
public:
    static inline const std::string GameVersionFilePath = "GameVersion.ab";
    static inline const std::string GameVersionFilePath_local = "GameVersion_local.txt";
    static inline const std::string ExtraVersionFilePath = "ExtraVersion.ab";
    static inline const std::string ExtraVersionFilePath_local = "ExtraVersion_local.txt";

    /// Update packages: common ones, optional content, and the base packages of a major version.
    static inline const std::string UpdatePackageCommonPrefix = "up_c_";
    static inline const std::string UpdatePackageDLCPrefix = "up_d_";
    static inline const std::string UpdatePackageBBPrefix = "up_bb_";

    static inline const std::string FontABName = "UFont.ab";
    static inline const std::string MainFontName = "U-SourceHanSansCN-Normal";
    static inline const std::string FontFilePath = "Arbor/Font/UFont.ab";
    static inline const std::string FirstLoadViewFilePath = "Arbor/UI/Module/FirstLoad/UFirstLoadView.ab";
    static inline const std::string FirstConfirmViewFilePath = "Arbor/UI/Module/FirstLoad/UFirstConfirmView.ab";
    static inline const std::string LoadingTipsDataFileResPath = "Arbor/Xml/SysLoading_tips";

    static inline const std::string ABVarListFilePath = "abVarList.ab";
    static inline const std::string ABDepListFilePath = "abDepList.ab";
    static inline const std::string SADepListFileResPath = "saDepList";
    static inline const std::string ShaderListFileResPath = "Arbor/Shaders/ShaderList";
    static inline const std::string AtlasBasePath = "Arbor/UI/Atlas/";
    /// The atlases that are loaded at the start.
    static inline std::vector<std::string> PartAtlasNames = {"Global_Common", "Global_Main", "Icon_PreSprite"};

    static inline const std::string LuaListFilePath = "Arbor/Lua/lua.ab";
    static inline const std::string LuaListPrePath = "Arbor/Lua/";
    static inline const std::string LuaListFileResPath = "Arbor/Lua/lua";
    static inline const std::string LuaFilePrePath = "/Resources/Arbor/Lua/";
    static inline const std::string PBListPrePath = "Arbor/PB/";
    static inline const std::string PBListFileResPath = "Arbor/PB/pb";
    static inline const std::string PBFilePrePath = "/Resources/Arbor/PB/";
    /// The entry that marks a bundle as scrambled.
    static inline const std::string LuaDEFileKey = "de";
    static inline const std::string PBDEFileKey = "de";

    /// Each writer of temporary files has its own suffix: resource downloads, optional content, resumable downloads,
    /// the installed version list, unzipped files, update packages.
    static inline const std::array<std::string, 6> DownloadTMPSuffixs = {".dlt1", ".dlt2", ".dlt3",
                                                                         ".dlt4", ".dlt5", ".dlt6"};
    static inline const std::string DownloadTMPSuffixSearchPattern = "*.dlt?";

    /// The level of each variant of a bundle.
    static inline OrderedMap<std::string, int> variantSequence = {{"sd", 0}, {"hd", 1},  {"fhd", 2}, {"uhd", 3},
                                                                  {"hv", 4}, {"shv", 5}, {"ab", 6}};
};

} // namespace Vesk
