#pragma once

#include <cstdint>

namespace Vesk::Testing {

/// How often the calling thread has allocated so far. Compare two readings.
int64_t AllocationCount();

/// Whether `AllocationCount` counts only what the program allocates. Under the sanitizers it counts every malloc,
/// and once the graphics device is open and frames are drawn, the driver's own come with them.
bool AllocationsAreOurs();

} // namespace Vesk::Testing
