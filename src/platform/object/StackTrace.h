#pragma once

#include <string>

namespace Vesk {

/// The calling thread's frames from the caller outwards, less the `skip` innermost, each on a line of its own.
std::string CaptureStackTrace(int skip = 0);

/// A linker symbol as the source spells it. Anything else comes back unchanged.
std::string Demangle(const char* symbol);

} // namespace Vesk
