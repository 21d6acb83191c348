#pragma once

#include <deque>
#include <string>

namespace Vesk {

/// The last few texts that were let through, so that a line that repeats one of them can be held back. One thread at a
/// time.
class RecentTexts {
public:
    explicit RecentTexts(size_t capacity) : _capacity(capacity) {}

    /// True for a text among the last ones; any other becomes the latest, and the oldest beyond the capacity goes.
    bool Repeats(const std::string& text);

private:
    size_t _capacity;
    std::deque<std::string> _texts;
};

} // namespace Vesk
