/*
 * Answers trigonometric questions by looking up whole degrees in two tables of thousandths. `Sin`
 * and `Tan` fold their angle into the table's range by symmetry, `Cos` goes through `Sin`, and the
 * inverse functions search the sine table backwards. The conversions between headings, directions
 * and rotations are built on these, and normalise angles before a lookup where they can leave the
 * range.
 */
#include "pathfinding/fixed/DetMath.h"

#include "pathfinding/fixed/DetLog.h"
#include "platform/object/Error.h"

#include <utility>

namespace Vesk {
namespace {

// In thousandths, by degree. They are literals because a maths library puts the sine of 30 a hair below 0.5.
constexpr std::array<int, 91> Sines = {
    0,   17,  34,  52,  69,  87,  104, 121, 139, 156, 173, 190, 207, 224, 241, 258, 275, 292, 309, 325, 342, 358, 374,
    390, 406, 422, 438, 453, 469, 484, 500, 515, 529, 544, 559, 573, 587, 601, 615, 629, 642, 656, 669, 681, 694, 707,
    719, 731, 743, 754, 766, 777, 788, 798, 809, 819, 829, 838, 848, 857, 866, 874, 882, 891, 898, 906, 913, 920, 927,
    933, 939, 945, 951, 956, 961, 965, 970, 974, 978, 981, 984, 987, 990, 992, 994, 996, 997, 998, 999, 999, 1000};
// Ends at 89 degrees, so `Tan` must turn 90 away before it looks anything up.
constexpr std::array<int, 90> Tangents = {
    0,    17,   35,   52,   70,   87,   105,  123,  141,  158,  176,  194,  213,  231,   249,   268,   287,   306,
    325,  344,  364,  384,  404,  424,  445,  466,  488,  510,  532,  554,  577,  601,   625,   649,   675,   700,
    727,  754,  781,  810,  839,  869,  900,  933,  966,  1000, 1036, 1072, 1111, 1150,  1192,  1235,  1280,  1327,
    1376, 1428, 1483, 1540, 1600, 1664, 1732, 1804, 1881, 1963, 2050, 2145, 2246, 2356,  2475,  2605,  2747,  2904,
    3078, 3271, 3487, 3732, 4011, 4331, 4705, 5145, 5671, 6314, 7115, 8144, 9514, 11430, 14301, 19081, 28636, 57290};

// Thousandths times 10 are raw ten-thousandths: 30 degrees gives 500, raw 5000, which is 0.5. The
// index is unchecked and must be 0 to 90.
DetNumber SineOf(int degrees) {
    return DetNumber::FromRaw(Sines[degrees] * 10);
}

DetNumber TangentOf(int degrees) {
    return DetNumber::FromRaw(Tangents[degrees] * 10);
}

void RefuseZero(const char* complaint, int a, int b) {
    if (a == 0 || b == 0)
        throw ArgumentError(complaint + ("，a: " + std::to_string(a)) + ", b: " + std::to_string(b));
}

} // namespace

DetNumber DetMath::Sin(int angle) {
    if (angle < -180) {
        DetLog::Error("【Sin运算】找不到角度为" + std::to_string(angle + 180) + "的正弦值");
        return DetNumber::zero();
    }
    if (angle < 0)
        return -Sin(-angle);
    // The second quarter mirrors the first: 150 reads the entry for 30.
    return angle >= 180 ? DetNumber::zero() : SineOf(angle < 90 ? angle : 180 - angle);
}

DetNumber DetMath::Cos(int angle) {
    if (angle < -180) {
        DetLog::Error("【Cos运算】找不到角度为" + std::to_string(angle + 180) + "的余弦值");
        return DetNumber::zero();
    }
    // The argument stays within -90 to 90: 120 becomes -30, giving -0.5. The check above also
    // keeps INT_MIN away from `std::abs`.
    return Sin(90 - std::min(std::abs(angle), 180));
}

DetNumber DetMath::Tan(int angle) {
    if (angle <= -180 || angle >= 180 || std::abs(angle) == 90)
        return DetNumber::zero();
    if (angle < 0)
        return -Tan(-angle);
    return angle < 90 ? TangentOf(angle) : -TangentOf(180 - angle);
}

int DetMath::ASinAngle(DetNumber sinValue) {
    const DetNumber clamped = std::clamp(sinValue, -DetNumber::one(), DetNumber::one());
    const int angle = BinSearchForASinAngle(0, 90, DetNumber::Abs(clamped));
    return clamped < DetNumber::zero() ? -angle : angle;
}

int DetMath::ACosAngle(DetNumber cosValue) {
    // The arcsine drops toward 0, so this leans toward 90: 0.51 gives 60, and -0.51 gives 120.
    return 90 - ASinAngle(cosValue);
}

int DetMath::BinSearchForASinAngle(int beginAngle, int endAngle, DetNumber targetSin) {
    // Finds the first entry above the target and steps back one. Of equal entries the last wins:
    // 88 and 89 both hold 999, so 0.999 gives 89.
    const auto above =
        std::upper_bound(Sines.begin() + beginAngle + 1, Sines.begin() + endAngle + 1, targetSin.numer() / 10);
    return static_cast<int>(above - Sines.begin()) - 1;
}

int DetMath::DirToAngle(DetVector3 dir) {
    dir.SelfNormalize2D();
    // An arcsine covers only the half with x of 0 or more, so the other half is mirrored. For -X
    // this is 180, and the heading below becomes 450 - 180 = 270.
    const int fromX = dir.x < DetNumber::zero() ? 180 - ASinAngle(dir.z) : ASinAngle(dir.z);
    return fromX > 90 ? 450 - fromX : 90 - fromX;
}

DetVector3 DetMath::AngleToDir(int angle) {
    const int fromX = AngleNormalize(static_cast<int>(90 - int64_t{angle}));
    return {Cos(fromX), DetNumber::zero(), Sin(fromX)};
}

int DetMath::Angle(DetVector3 from, DetVector3 to) {
    return ACosAngle(DetVector3::Dot(from.normalized(), to.normalized()));
}

DetVector3 DetMath::AngleAxis(int angle, DetVector3 axis, DetVector3 from) {
    // `Sin` and `Cos` are not periodic: 270 has to become -90 to give a sine of -1 and not 0.
    const DetNumber c = Cos(AngleNormalize(angle));
    const DetNumber s = Sin(AngleNormalize(angle));
    const DetNumber t = 1 - c;
    const auto [x, y, z] = axis.normalized();

    // Products round, so their grouping is part of the result.
    return {DetVector3::Dot(from, {c + (t * x) * x, (t * y) * x - s * z, (t * z) * x + s * y}),
            DetVector3::Dot(from, {(t * y) * x + s * z, c + (t * y) * y, (t * y) * z - s * x}),
            DetVector3::Dot(from, {(t * z) * x - s * y, (t * z) * y + s * x, c + (t * z) * z})};
}

int DetMath::AngleNormalize(int angle) {
    // The remainder keeps the angle's sign, so both sides need folding: 270 becomes -90, and -270
    // becomes 90. Both 180 and -180 stay as they are.
    const int rest = angle % 360;
    return rest > 180 ? rest - 360 : rest < -180 ? rest + 360 : rest;
}

int DetMath::GetGreatestCommonDivisor(int a, int b) {
    RefuseZero("不能求0的最大公约数", a, b);
    // In 64 bits, where the remainder of INT_MIN and -1 exists.
    int64_t divisor = std::min(a, b);
    int64_t dividend = std::max(a, b);
    // Euclid's steps: for 12 and 18, 18 % 12 leaves 6, then 12 % 6 leaves 0, and the divisor is 6.
    while (const int64_t remainder = dividend % divisor)
        dividend = std::exchange(divisor, remainder);
    return static_cast<int>(divisor);
}

int64_t DetMath::GetLowestCommonMultiple(int a, int b) {
    RefuseZero("不能求0的最小公倍数", a, b);
    // The product is taken in 64 bits, which holds that of any two ints.
    return int64_t{b} * a / GetGreatestCommonDivisor(a, b);
}

} // namespace Vesk
