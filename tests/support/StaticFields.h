#pragma once

#include <initializer_list>
#include <string_view>

namespace Vesk::Testing {

/// Before each test of the program, puts the static data members of these script classes back to what they held before
/// the first test: the settings that tests change, such as a `Define` class's values. A test folder whose tests are
/// also run all in one process defines one of these at namespace scope.
struct RestoreStaticFields {
    RestoreStaticFields(std::initializer_list<std::string_view> classes);
};

} // namespace Vesk::Testing
