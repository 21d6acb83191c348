#pragma once

namespace Vesk {

/// Adds a frame's seconds to the time a flip-book has gathered towards its next picture, and gives true when that
/// picture is due, taking one interval off. A flip-book turns at most one picture a frame, so what a long frame brings
/// beyond one interval is dropped: kept, a hitch, a high time scale or an interval of 0 or no number would leave a
/// backlog that the frames after it pay off one picture each, racing through the pictures for as long as it lasted.
inline bool TakeFlipBookTurn(float& gathered, float seconds, float interval) {
    gathered += seconds;
    if (gathered <= interval)
        return false;
    gathered -= interval;
    // Not a number fails the test as well.
    if (!(gathered <= interval))
        gathered = 0;
    return true;
}

} // namespace Vesk
