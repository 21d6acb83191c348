#pragma once

#include <functional>

namespace Vesk::Testing {

/// Runs frames until the condition holds, as RunUntil does, but moves the clock only in frames in which no transfer
/// waits for a server, on a worker or on the main thread. A loaded machine may hold an answer back for any time, and a
/// transfer's time-out must not overtake it; the pauses and polls that wait on the clock meanwhile still see it move.
/// Not for tests of those time-outs.
void RunUntilServed(const std::function<bool()>& condition, float secondsPerFrame = 0.001f);

} // namespace Vesk::Testing
