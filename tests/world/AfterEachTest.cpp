#include "resources/manager/ResManager.h"
#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"
#include "world/map/MapUtil.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const RestoreStaticFields restoreStaticFields{"DuckDefine", "MapUtil", "JPSDefine", "JPSMgr", "PathFinder"};
// The pool, the resource manager and the scene tables of the map utilities outlive a test: what one test loaded would
// be served to the next. A line that one test logged would be held back as a repeat when the next, or the same one
// again, logs it.
const RunAfterEachTest tearDownPool([] {
    if (const Ref<DuckLoadMgr>& pool = DuckLoadMgr::Instance())
        pool->Destroy();
    ResManager::Instance()->Clearup();
    MapUtil::ClearData();
    ForgetLoggedLines();
});

} // namespace Vesk::Testing
