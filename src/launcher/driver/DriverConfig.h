#pragma once

#include "launcher/driver/UrlList.h"
#include "platform/object/Containers.h"

namespace Vesk {

/// The launcher's settings that the main component, the update flow and scripts read later.
class SCRIPT_CLASS("Vesk") DriverConfig {
public:
    static inline int defaultFrame = 30;
    static inline int lowFrame = 10;
    static constexpr int GameResolutionWidth = 1920;
    static constexpr int GameResolutionHeight = 1080;

    /// The address list's bytes as the launcher read them; none after the release check.
    static inline std::optional<Bytes> urlListContent;
    static inline Ref<UrlList> urlList;
    static inline bool isCheckUpdate = false;

    /// How `UrlList.switchCdnType` picks the next content server: in order, at random, the fastest.
    static constexpr int UL_SCT_DEFAULT = 0;
    static constexpr int UL_SCT_RANDOM = 1;
    static constexpr int UL_SCT_AUTOPINGSELECT = 2;
    /// What a switch did: nothing, back to the first server, to a backup.
    static constexpr int UL_SCS_NOSWITCH = 0;
    static constexpr int UL_SCS_TOCOMCDN = 1;
    static constexpr int UL_SCS_TOBAKCDN = 2;
};

} // namespace Vesk
