#include "support/AfterTest.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const QuitAfterEachTest quitAfterEachTest;

} // namespace Vesk::Testing
