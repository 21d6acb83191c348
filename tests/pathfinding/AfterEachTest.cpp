#include "support/AfterTest.h"
#include "support/EachTest.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const RestoreStaticFields restoreStaticFields{"JPSDefine", "JPSMgr", "PathFinder", "BattleTrace"};

} // namespace Vesk::Testing
