/*
 * Converts floats to fixed point, takes square roots through double, and prints, all by way of the
 * raw count.
 */
#include "pathfinding/fixed/DetNumber.h"

#include <cmath>

namespace Vesk {

DetNumber::DetNumber(float value) {
    const float scaled = std::floor(value * static_cast<float>(_denom));
    if (std::abs(scaled) < 0x1p63f)
        _numer = static_cast<int64_t>(scaled);
    else if (!std::isnan(scaled))
        _numer = scaled > 0 ? Limit : -Limit;
}

DetNumber DetNumber::Sqrt(DetNumber a) {
    if (a._numer < 0)
        return zero();
    // The extra factor keeps the root in ten-thousandths: 4 is raw 40000, and the root of
    // 400000000 is 20000, or 2.
    const int64_t radicand = CalcLen(a._numer) + _denomLen > doubleLen ? PowersOfTen[doubleLen - 1] : a._numer * _denom;
    return FromRaw(static_cast<int64_t>(std::sqrt(static_cast<double>(radicand))));
}

std::string DetNumber::ToString() const {
    const auto magnitude = static_cast<uint64_t>(Abs(*this)._numer);
    // The added 10000 keeps leading zeros: 500 becomes 10500, then "0500".
    const std::string paddedDecimals = std::to_string(_denom + magnitude % _denom).substr(1);
    return (_numer < 0 ? "-" : " ") + std::to_string(magnitude / _denom) + '.' + paddedDecimals;
}

} // namespace Vesk
