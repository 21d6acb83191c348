#include "pathfinding/grid/JPSMgr.h"
#include "resources/manager/ResManager.h"
#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const RestoreStaticFields restoreStaticFields{"JPSDefine", "JPSMgr", "PathFinder", "BattleTrace"};
// The container of path grids, its index and the resource manager outlive a test: what one test loaded would be
// served to the next. A line that one test logged would be held back as a repeat when the next, or the same test run
// again, logs it.
const RunAfterEachTest closeGridContainer([] {
    JPSMgr::CloseLoad();
    JPSMgr::nameList.reset();

    ResManager::Instance()->Clearup();
    ForgetLoggedLines();
});

} // namespace Vesk::Testing
