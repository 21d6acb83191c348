#pragma once

#include <string>

namespace Vesk {

/// A function of the shared library "lib<library>.so", which lies beside the program or on the system's search path and
/// stays loaded. Throws Error when either is missing.
void* FindNativeFunction(const std::string& library, const std::string& function);

} // namespace Vesk
