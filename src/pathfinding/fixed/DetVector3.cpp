/*
 * Turns fixed-point vectors into raw counts, scaled lengths, hashes and text, and rotates them by
 * converting to whole-degree headings and back through DetMath.
 */
#include "pathfinding/fixed/DetVector3.h"

#include "pathfinding/fixed/DetMath.h"

namespace Vesk {

void DetVector3::ToLua(int64_t& rawX, int64_t& rawY, int64_t& rawZ) const {
    rawX = x.numer();
    rawY = y.numer();
    rawZ = z.numer();
}

DetNumber DetVector3::sqrMagnitude() const {
    const DetNumber length = magnitude();
    // Leaving here keeps the sum below in range: each raw component is then under 1e9, and the
    // squares together under 3e18.
    if (length == DetNumber::maxValue())
        return length;
    const int64_t sum = x.numer() * x.numer() + y.numer() * y.numer() + z.numer() * z.numer();
    return DetNumber::CalcLen(sum) >= 14 ? DetNumber::maxValue() : DetNumber(length.numer());
}

DetVector3 DetVector3::RotateTowards(DetVector3 current, DetVector3 target, int maxAngleDelta) {
    const int64_t from = DetMath::DirToAngle(current);
    int64_t to = DetMath::DirToAngle(target);
    // From 350 to 10 the difference is -340, so the target becomes 370 and the turn goes up.
    if (to - from > 180)
        to -= 360;
    else if (to - from < -180)
        to += 360;
    if (from == to)
        return current;
    const int64_t heading = from < to ? std::min(from + maxAngleDelta, to) : std::max(from - maxAngleDelta, to);
    // Just the heading is passed on, so the height and length of `current` are not kept.
    return DetMath::AngleToDir(static_cast<int>(heading));
}

int DetVector3::GetHashCode() const {
    const auto bits = [](DetNumber component) { return static_cast<uint32_t>(component.GetHashCode()); };
    return static_cast<int>((bits(x) * 31 + bits(y)) * 31 + bits(z));
}

std::string DetVector3::ToString() const {
    return '(' + x.ToString() + ',' + y.ToString() + ',' + z.ToString() + ')';
}

} // namespace Vesk
