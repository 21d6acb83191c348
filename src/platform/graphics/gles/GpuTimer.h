#pragma once

#include <cstdint>

namespace Vesk {

/// Measures how long the GPU takes between two points of the command stream, with timer queries. Results arrive a few
/// frames late; the last one that completed is kept. Main thread only, with the device open.
class GpuTimer {
public:
    /// The driver has timer queries.
    static bool IsSupported();
    /// Opens an interval; nothing while one is open.
    static void Begin();
    /// Closes the open interval, and collects the intervals that have completed since.
    static void End();
    /// The length of the last completed interval, in seconds; 0 before the first.
    static double LastSeconds();
    /// Frees the queries, when the device closes.
    static void Release();
};

} // namespace Vesk
