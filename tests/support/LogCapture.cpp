/*
 * Collects console messages while the object lives; one mutex guards the list, so a message may
 * arrive on another thread during a read.
 */
#include "support/LogCapture.h"

#include <algorithm>

namespace Vesk::Testing {

LogCapture::LogCapture() {
    ++_instances;
    Console::AddListener({this, &LogCapture::Record});
}

LogCapture::~LogCapture() {
    Console::RemoveListener({this, &LogCapture::Record});
    --_instances;
}

std::vector<std::string> LogCapture::lines() const {
    std::scoped_lock lock(_mutex);
    return _lines;
}

// Searches a copy, so the lock is not held meanwhile. A line counts once however often it holds
// the text.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::ranges::count_if(lines(), [&](auto& line) { return line.find(text) != line.npos; }));
}

void LogCapture::Record(const std::string& message, const std::string&, LogType) {
    std::scoped_lock lock(_mutex);
    _lines.push_back(message);
}

} // namespace Vesk::Testing
