#pragma once

#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The tasks that a loading phase can be made of.
enum class SCRIPT_CLASS("Vesk") GameLoadingTaskType {
    None,
    GameUpdate,
    ResVarFile,
    ResDepFile,
    UISADepFile,
    ShaderList,
    GameCritRes,
    GameInit,
    Login,
    ConnectToServer,
    ResPreloadForCreateRole,
    GameScene,
    GameScenePreload,
    LeftScene,
    ChangeRoles,
    DLCUpdate,
};

struct SCRIPT_CLASS("Vesk") GameLoadingEvent {
    /// Carries a GameLoadingTaskType and a float: that task's progress from 0 to 1.
    static inline const std::string TaskProgUpdated = "GameLoadingEvent.TaskProgUpdated";
};

} // namespace Vesk
