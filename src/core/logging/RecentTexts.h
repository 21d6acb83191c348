#pragma once

#include <deque>
#include <string>

namespace Vesk {

/// The last few texts that were let through, so that a line that repeats one of them can be held back. One thread at a
/// time.
class RecentTexts {
public:
    /// Texts up to this size are kept whole. Of a longer one only its head, its size and its digest are kept, so that
    /// ten huge lines do not stay in memory for the rest of the run.
    static constexpr size_t MostWholeBytes = 4096;

    explicit RecentTexts(size_t capacity) : _capacity(capacity) {}

    /// True for a text among the last ones; any other becomes the latest, and the oldest beyond the capacity goes.
    bool Repeats(const std::string& text);

private:
    struct Entry {
        size_t size;
        std::string head;
        /// Of the whole text, for one longer than `MostWholeBytes`; empty otherwise.
        std::string digest;

        bool operator==(const Entry&) const = default;
    };

    size_t _capacity;
    std::deque<Entry> _texts;
};

} // namespace Vesk
