#pragma once

#include "platform/object/Delegate.h"

#include <initializer_list>
#include <string_view>

namespace Vesk::Testing {

/// Before each test of the program, puts the static data members of these script classes back to what they held before
/// the first test: the settings that tests change, such as a `Define` class's values. A test folder whose tests are
/// also run all in one process defines one of these at namespace scope.
struct RestoreStaticFields {
    RestoreStaticFields(std::initializer_list<std::string_view> classes);
};

/// Runs the action after each test of the program, once its fixture is gone: for a folder's singletons that would carry
/// one test's content into the next. Defined at namespace scope after a `ClearAfterEachTest`, it runs before the scenes
/// are cleared.
struct RunAfterEachTest {
    explicit RunAfterEachTest(Action action);
};

} // namespace Vesk::Testing
