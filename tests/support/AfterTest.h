#pragma once

namespace Vesk::Testing {

/// Ends what a test left behind, so that the next test of the same process starts as a new process would: destroys
/// the roots of the loaded scenes, lets go of every finger and key, sets the time scale back to 1, closes the built-in
/// bundle and empties the application's folders, then runs a frame. The objects that survive a scene load stay, as
/// singletons hold them; so do the assets of the built-in bundle.
void ClearAfterTest();

/// Runs `ClearAfterTest` after each test of the program, once its fixture is gone. A test folder whose tests are also
/// run all in one process defines one of these at namespace scope.
struct ClearAfterEachTest {
    ClearAfterEachTest();
};

/// Ends the program after each test, as at quit, once every folder's own clearing has run: its scenes, bundles,
/// tweens, workers and sound device go. For the platform's own tests: a quit takes down the game layers' singletons
/// for good, so the folders that use them clear their own state instead.
struct QuitAfterEachTest {
    QuitAfterEachTest();
};

/// Whether a `QuitAfterEachTest` was defined: the program's main reads it after each test.
bool QuitsAfterEachTest();

} // namespace Vesk::Testing
