#include "battle/actors/CatMgr.h"
#include "battle/appearance/MatUtil.h"
#include "resources/manager/ResManager.h"
#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const RestoreStaticFields restoreStaticFields{"CatDefine",  "CatUtil",   "BattleTrace", "MatUtil",
                                              "DuckDefine", "JPSDefine", "JPSMgr",      "PathFinder"};
// The factory, the pool and the resource manager outlive a test: what one test loaded would be served to the next.
// They go in the order of the actor module's teardown.
const RunAfterEachTest tearDownActors([] {
    if (const Ref<CatMgr>& factory = CatMgr::Instance())
        factory->Destroy();
    if (const Ref<DuckLoadMgr>& pool = DuckLoadMgr::Instance())
        pool->Destroy();
    ResManager::Instance()->Clearup();
});
// A line that one test logged would be held back as a repeat when the next, or the same one again, logs it.
const RunAfterEachTest forgetLoggedLines(ForgetLoggedLines);
// The heat-map material is no field that the scripts see, so it is not among those restored above.
const RunAfterEachTest forgetHeatMaterial([] { MatUtil::SetHeatMaterial(nullptr); });

} // namespace Vesk::Testing
