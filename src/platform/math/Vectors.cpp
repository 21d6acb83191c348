/*
 * Holds the vector methods that need quaternions or text formatting, which keeps those includes
 * out of the vector headers. The three ToString methods share one printer, and Slerp splits a
 * vector into direction and length.
 */
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

std::string PrintComponents(std::initializer_list<float> components, std::string_view format) {
    std::string text;
    for (const float component : components)
        text += (text.empty() ? "(" : ", ") + ToText(component, format.empty() ? "F1" : format);
    return text + ")";
}

} // namespace

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    // A vector without direction cannot be turned, and `lengthA` is a divisor below.
    if (lengthA <= Epsilon || lengthB <= Epsilon)
        return Lerp(a, b, t);
    const Quaternion turn = Quaternion::Slerp(Quaternion::identity(), Quaternion::FromToRotation(a, b), t);
    // The turn keeps the length of `a`, so the factor corrects it: lengths 2 and 4 at 0.5 give 3 /
    // 2.
    return turn * a * (Mathf::Lerp(lengthA, lengthB, t) / lengthA);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const float distance = Distance(current, target);
    // The zero test matters for a negative `maxDistance`, which would otherwise reach the division
    // by 0.
    return distance <= maxDistance || distance == 0 ? target : current + (target - current) / distance * maxDistance;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float lengths = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // Rounding can push the ratio past 1, where acos gives NaN.
    return lengths < 1e-15f ? 0 : std::acos(Mathf::Clamp(Dot(from, to) / lengths, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

std::string Vector2::ToString(std::string_view format) const {
    return PrintComponents({x, y}, format);
}

std::string Vector3::ToString(std::string_view format) const {
    return PrintComponents({x, y, z}, format);
}

std::string Vector4::ToString(std::string_view format) const {
    return PrintComponents({x, y, z, w}, format);
}

} // namespace Vesk
