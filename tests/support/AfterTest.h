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

} // namespace Vesk::Testing
