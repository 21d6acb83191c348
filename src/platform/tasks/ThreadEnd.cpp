/*
 * Lets a thread wait for a limited time on a flag that another sets; a flag set earlier ends the
 * wait at once.
 */
#include "platform/tasks/ThreadEnd.h"

namespace Vesk {

void ThreadEnd::Mark() {
    const std::scoped_lock hold(_lock);
    _hasEnded = true;
    _ended.notify_all();
}

bool ThreadEnd::WaitFor(int milliseconds) {
    std::unique_lock hold(_lock);
    return _ended.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return _hasEnded; });
}

} // namespace Vesk
