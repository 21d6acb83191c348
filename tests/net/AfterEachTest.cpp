#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// A line that one test logged would be held back as a repeat when the next, or the same one again, logs it.
const RunAfterEachTest forgetLoggedLines(ForgetLoggedLines);

} // namespace Vesk::Testing
