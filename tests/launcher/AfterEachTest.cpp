#include "launcher/packages/AndroidPkgDownloader.h"
#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const QuitAfterEachTest quitAfterEachTest;
const RestoreStaticFields restoreStaticFields{"DriverConfig", "DriverUpdater", "GameUpdater", "GameUpdateRun",
                                              "DLCUpdaterVIP"};
// The launcher narrows the log to warnings and worse, and the package service keeps the newest download's report:
// either would reach the next test.
const RunAfterEachTest tearDownLauncher([] {
    RestartLogger();
    AndroidPkgDownloader::pkgDownloadInfo().reset();
});

} // namespace Vesk::Testing
