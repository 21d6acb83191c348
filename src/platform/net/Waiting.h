#pragma once

#include <functional>
#include <stop_token>

namespace Vesk {

/// Waits for that many seconds of the Clock, so that a test that advances the clock ends the wait. False when a stop
/// was asked for first; a stop ends the wait within a few milliseconds. For worker threads.
bool SleepFor(std::stop_token stop, double seconds);
/// As above, and also ends early, giving true, once `isOver` gives true; it is asked at each look at the clock.
bool SleepFor(std::stop_token stop, double seconds, const std::function<bool()>& isOver);

/// How many threads are inside `SleepFor` now, each with its end already fixed. A test that moves a frozen clock past a
/// worker's pause waits for this first: moved earlier, the clock would leave the pause as long as ever.
int SleepingThreads();

} // namespace Vesk
