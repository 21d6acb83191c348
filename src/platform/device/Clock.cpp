/*
 * Derives every time from two adjustable clocks, a steady one for elapsed seconds and a calendar
 * one for dates. A running clock reads as its source plus an offset, a frozen one as the offset
 * alone, so freezing, advancing and setting only touch the offset and the flag.
 */
#include "platform/device/Clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <ctime>

namespace Vesk {
namespace {

using namespace std::chrono;

/// A system clock that can be stopped and moved.
template <class Source>
class AdjustableClock {
public:
    nanoseconds Read() const { return _offset.load() + (_frozen ? nanoseconds() : Source::now().time_since_epoch()); }
    // Shifts the offset by the distance from the present reading to the wanted one, which serves a
    // running and a frozen clock alike. Frozen at 50, a Set to 80 gives 50 + 80 - 50 = 80.
    void Set(nanoseconds value) { _offset = _offset.load() + value - Read(); }
    void Advance(nanoseconds by) { _offset = _offset.load() + by; }
    void Freeze() {
        // The reading must come before the flag: once frozen, Read leaves out the source, and its
        // time would be lost.
        _offset = Read();
        _frozen = true;
    }

private:
    std::atomic<nanoseconds> _offset;
    std::atomic<bool> _frozen;
};

// Constant initialization makes both clocks usable before any dynamic initializer runs, such as
// that of `start`.
constinit AdjustableClock<steady_clock> steady;
constinit AdjustableClock<system_clock> calendar;
const nanoseconds start = steady.Read();

/// The milliseconds into their second. A division rounds toward zero, which before 1970 would give a negative part and
/// the second after.
int64_t MillisecondsOf(int64_t unixMilliseconds) {
    return (unixMilliseconds % 1000 + 1000) % 1000;
}

std::tm LocalFields(int64_t unixMilliseconds) {
    // Taking the part off first makes the division exact. For -1 the part is 999, and (-1 - 999) /
    // 1000 is second -1.
    const std::time_t seconds = (unixMilliseconds - MillisecondsOf(unixMilliseconds)) / 1000;
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return fields;
}

} // namespace

double Clock::Seconds() {
    return duration<double>(steady.Read() - start).count();
}

Clock::Date Clock::Now() {
    return Date(calendar.Read());
}

int64_t Clock::UnixMilliseconds() {
    return floor<milliseconds>(calendar.Read()).count();
}

int64_t Clock::LocalMilliseconds() {
    const int64_t now = UnixMilliseconds();
    return now + LocalFields(now).tm_gmtoff * 1000;
}

std::string Clock::FormatLocal(std::string_view pattern) {
    const int64_t now = UnixMilliseconds();
    const std::tm local = LocalFields(now);
    // A longer name stands before its own prefix, since the first match wins: with "yy" ahead,
    // "yyyy" would print the short year twice.
    const std::pair<std::string_view, int64_t> fields[] = {
        {"yyyy", local.tm_year + 1900}, {"yy", local.tm_year % 100},  {"MM", local.tm_mon + 1},
        {"dd", local.tm_mday},          {"HH", local.tm_hour},        {"mm", local.tm_min},
        {"ss", local.tm_sec},           {"fff", MillisecondsOf(now)}, {"ff", MillisecondsOf(now) / 10},
    };

    std::string text;
    while (!pattern.empty()) {
        const auto field = std::ranges::find_if(fields, [&](auto& entry) { return pattern.starts_with(entry.first); });
        const size_t length = field == std::end(fields) ? 1 : field->first.size();
        // The name's length is also the width to pad to, so month 3 under "MM" gives "03". A
        // character that starts no field is copied.
        text += field == std::end(fields) ? std::string(1, pattern[0]) : fmt::format("{:0{}}", field->second, length);
        pattern.remove_prefix(length);
    }
    return text;
}

void Clock::Freeze() {
    steady.Freeze();
    calendar.Freeze();
}

void Clock::Advance(double seconds) {
    const auto by = round<nanoseconds>(duration<double>(seconds));
    steady.Advance(by);
    calendar.Advance(by);
}

void Clock::SetNow(Date date) {
    calendar.Set(date.time_since_epoch());
}

} // namespace Vesk
