#pragma once

#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "core/game/TimeHelper.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/object/Format.h"
#include "resources/manager/ResManager.h"
#include "support/Content.h"

// Inline, since the tests of the layers below the resource manager link the support library too.

namespace Vesk::Testing {

inline Routine TickResourceManager() {
    while (true) {
        TimeHelper::Update();
        ResManager::Instance()->Update();
        co_await NextFrame();
    }
}

/// Packs the sources into the package, installs their version and dependency lists, and has every frame from now on
/// tick the manager and TimeHelper. Bundles are read by workers, so wait with `RunUntil`. Call it once in a test.
inline PackedContent StartResourceManager(const Sources& sources) {
    PackedContent content = Pack(sources);
    std::string versions = "#version,1,0,0\n";
    for (const auto& [path, bytes] : content.files)
        versions += Format("{0},{1},{2},1\n", path, MD5Hash::Get(ByteView(bytes)), bytes.size());

    const Ref<GameVersionMgr> lists = GameVersionMgr::Instance();
    lists->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
    lists->InitLocalVersion(versions);
    lists->InitServerVersion(versions);
    ResManager::Instance()->resDepender()->SetDependInfo(content.dependencies);
    CoroutineHelper::Instance()->StartCoroutine("TestTicker", TickResourceManager());
    return content;
}

} // namespace Vesk::Testing
