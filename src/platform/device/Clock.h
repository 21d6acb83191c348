#pragma once

#include <chrono>
#include <string>

namespace Vesk {

/// The real clocks, which any thread may read. A test freezes and advances them instead of sleeping.
class Clock {
public:
    using Date = std::chrono::system_clock::time_point;

    /// Seconds since the process started. It never goes back.
    static double Seconds();

    static Date Now();
    /// Since 1970 began in UTC, or in the device's time zone.
    static int64_t UnixMilliseconds();
    static int64_t LocalMilliseconds();

    /// The local time by a pattern of "yyyy", "yy", "MM", "dd", "HH", "mm", "ss", "fff" and "ff".
    static std::string FormatLocal(std::string_view pattern);

    /// From now on both clocks move only by `Advance`.
    static void Freeze();
    static void Advance(double seconds);
    static void SetNow(Date date);
};

} // namespace Vesk
