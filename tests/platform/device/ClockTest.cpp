#include "platform/device/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Vesk {
namespace {

/// Local time is UTC for the scope, whatever the machine's zone.
class InUtc {
public:
    InUtc() {
        if (const char* zone = std::getenv("TZ"))
            _zone = zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~InUtc() {
        if (_zone)
            setenv("TZ", _zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _zone;
};

// A device whose clock was reset before 1970 wrote its log stamps and file names with negative milliseconds and the
// second after the right one.
TEST(ClockTest, FormatsTheLocalTimeOnEitherSideOf1970) {
    const InUtc utc;
    const Clock::Date kept = Clock::Now();
    const struct {
        int64_t unixMilliseconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00:00,000"},
        {1'767'225'599'999, "2025-12-31 23:59:59,999"},
        {-1, "1969-12-31 23:59:59,999"},
        {-1'362'303'183, "1969-12-16 05:34:56,817"},
    };
    for (const auto& [milliseconds, text] : cases) {
        Clock::SetNow(Clock::Date(std::chrono::milliseconds(milliseconds)));
        EXPECT_EQ(Clock::FormatLocal("yyyy-MM-dd HH:mm:ss,fff"), text) << milliseconds;
        EXPECT_EQ(Clock::UnixMilliseconds(), milliseconds);
    }
    Clock::SetNow(kept);
}

} // namespace
} // namespace Vesk
