#pragma once

#include <cstdint>

namespace Vesk::Testing {

/// How often the calling thread has allocated so far. Compare two readings.
int64_t AllocationCount();

} // namespace Vesk::Testing
