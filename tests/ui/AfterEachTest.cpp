#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
// A line that one test logged would be held back as a repeat when the next, or the same one again, logs it.
const RunAfterEachTest forgetLoggedLines(ForgetLoggedLines);

} // namespace Vesk::Testing
