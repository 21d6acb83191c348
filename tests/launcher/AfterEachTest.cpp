#include "core/device/DeviceInfo.h"
#include "core/files/TPHelper.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "launcher/driver/Driver.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "launcher/update/GameUpdateRun.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "support/AfterTest.h"
#include "support/EachTest.h"
#include "support/FreshState.h"

namespace Vesk::Testing {

// The tests of this folder also pass when the program runs them all in one process.
const ClearAfterEachTest clearAfterEachTest;
const RestoreStaticFields restoreStaticFields{"DriverConfig", "DriverUpdater", "GameUpdater", "GameUpdateRun",
                                              "DLCUpdaterVIP"};
// The launcher narrows the log to warnings and worse, and the package service keeps the newest download's report:
// either would reach the next test. So would a launcher that a test leaves on its retry dialog: it outlives the scenes,
// and without a confirm view the dialog's countdown runs on the shared task host, to retry on a launcher that is gone.
// So would the update run's dialog hooks of a test that ended early, which hold that test's locals, a text table that a
// test set, and the log's memory of the lines it holds back as repeats.
const RunAfterEachTest tearDownLauncher([] {
    for (const Ref<Component>& driver : SceneManager::FindComponents(TypeRef(&TypeOf<Driver>())))
        EngineObject::DestroyImmediate(driver->sceneObject());
    BaseCoroutineHelper::Instance()->StopAllCoroutines();
    RestartLogger();
    ForgetLoggedLines();
    AndroidPkgDownloader::pkgDownloadInfo().reset();
    GameUpdateRun::showConfirm = nullptr;
    GameUpdateRun::hideConfirm = nullptr;
    DeviceInfo::nm = "WIFI";
    TPHelper::ClearI18NContent();
});

} // namespace Vesk::Testing
