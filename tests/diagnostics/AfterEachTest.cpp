#include "platform/device/Input.h"
#include "platform/scene/ManualFrames.h"
#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// A test that holds a key down would keep the next test from seeing it pressed, and a line that one test logged would
// be held back as a repeat when the next logs it.
const RunAfterEachTest freshInputAndLog([] {
    InputFeed::CancelAll();
    StepFrames();
    ForgetLoggedLines();
});

} // namespace Vesk::Testing
