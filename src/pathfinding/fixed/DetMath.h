#pragma once

#include "pathfinding/fixed/DetVector3.h"

namespace Vesk {

/// Trigonometry in whole degrees, from tables of three decimals.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DetMath {
public:
    /// These are not periodic: they expect an angle from `AngleNormalize`. From 180 up they give their value at 180,
    /// and below -180 they give 0, which `Sin` and `Cos` log. `Tan` gives 0 at 90 and -90.
    static DetNumber Sin(int angle);
    static DetNumber Cos(int angle);
    static DetNumber Tan(int angle);

    /// The largest whole degree whose sine does not exceed the value's magnitude, with the value's sign.
    static int ASinAngle(DetNumber sinValue);
    static int ACosAngle(DetNumber cosValue);

    /// The heading of a direction's part on the ground, 0 to 359; 90 when it has none.
    static int DirToAngle(DetVector3 dir);
    static DetVector3 AngleToDir(int angle);

    /// From 0 to 180.
    static int Angle(DetVector3 from, DetVector3 to);
    /// A positive angle about +Y turns +Z toward +X.
    static DetVector3 AngleAxis(int angle, DetVector3 axis, DetVector3 from);
    /// The same angle in -180 to 180.
    static int AngleNormalize(int angle);

    /// Both throw ArgumentError for a 0. The divisor can be negative when an argument is.
    static int GetGreatestCommonDivisor(int a, int b);
    static int64_t GetLowestCommonMultiple(int a, int b);

    static constexpr bool IsIntOverflow(int64_t value) { return value < INT32_MIN || value > INT32_MAX; }

private:
    static int BinSearchForASinAngle(int beginAngle, int endAngle, DetNumber targetSin);
};

} // namespace Vesk
