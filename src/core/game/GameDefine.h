#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The build's flags and version texts, for scripts.
class SCRIPT_CLASS("Vesk") GameDefine {
public:
    static constexpr bool LOAD_ASSETBUNDLE = true;
    static constexpr bool GAME_PUBLISH = true;
    static constexpr bool GAME_PUBLISH_NOTDEF = false;
    static constexpr bool GAME_PUBLISH_DEF = false;
    static constexpr bool GAME_DEV_PUBLISH = false;
    static constexpr bool GAME_BETA_PUBLISH = false;
    static constexpr bool GAME_TEST_PUBLISH = false;
    static constexpr bool GAME_STABLE_PUBLISH = false;
    static constexpr bool ENGINE_EDITOR = false;
    static constexpr bool ENGINE_IOS = false;
    static constexpr bool ENGINE_ANDROID = true;
    static constexpr bool ENGINE_STANDALONE = false;
    static constexpr bool ENGINE_X64MODE = sizeof(void*) == 8;
    static constexpr bool MYDUCK = false;
    static constexpr bool DEBUG_UISA_INFO = false;
    static constexpr bool USE_TPNS = false;
    static constexpr bool USE_MOBPUSH = false;

    /// Downloaded code patches.
    static constexpr bool SUPPORT_MEND = true;
    static constexpr std::string_view MEND_VERSION = "1";

    /// Native code has no runtime with a name to show.
    static constexpr std::string_view RUNTIME_VERSION = "unknow";
    /// The start-up stores the version text here.
    static inline std::string GAME_VERSION = "undefine";
};

} // namespace Vesk
