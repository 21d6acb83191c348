#include "core/game/TimeHelper.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "resources/avatars/LoadHeadMgr.h"
#include "resources/handles/LoadSceneItem.h"
#include "resources/manager/ResManager.h"
#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const RestoreStaticFields restoreStaticFields{"ResCachePool", "SimpleDownloader", "LoadHeadMgr", "ResFileHelper"};
// The managers outlive a test: what one test loaded, or a ticker that it started, would reach the next.
const RunAfterEachTest tearDownManagers([] {
    CoroutineHelper::Instance()->StopAllCoroutines();
    UIResLoadMgr::Instance()->ReleaseAllRes();
    LoadHeadMgr::ReleaseMaskMat();
    *LoadHeadMgr::Instance() = LoadHeadMgr();
    ResManager::Instance()->SetLoaderCount(DoTaskDispatcher::BRLOADER_DEFAULT_COUNT);
    ResManager::Instance()->SetResVarLevel(0);
    LoadSceneItem::SetCacheMode(false);
    ResManager::Instance()->Clearup();
    for (const Ref<Bundle>& bundle : Bundle::GetAllLoadedBundles())
        bundle->Unload(true);
    // The frame's times then start from the clock, as in a new process.
    TimeHelper::Update();
    // A line that one test logged would be held back as a repeat when the next, or the same one again, logs it.
    ForgetLoggedLines();
});

} // namespace Vesk::Testing
