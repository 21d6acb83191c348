#pragma once

#include "pathfinding/fixed/Wrapping.h"
#include "platform/object/Marks.h"

#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <string>

namespace Vesk {

/// A fixed-point number in ten-thousandths: the same bits on every device.
///
/// Peers replay battles from these results, so every rule here is part of the protocol, the lossy ones too. Divisions
/// truncate toward 0, a divisor of 0 gives 0, and nothing throws.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DetNumber {
public:
    constexpr DetNumber() = default;
    constexpr explicit DetNumber(int64_t whole) : _numer(Wrapping::Multiply(whole, _denom)) {}
    constexpr explicit DetNumber(int whole) : DetNumber(int64_t{whole}) {}
    constexpr DetNumber(int64_t numer, int64_t denom) : _numer(Wrapping::Divide(DetNumber(numer)._numer, denom)) {}
    NO_SCRIPT constexpr DetNumber(int64_t numer, int denom) : DetNumber(numer, int64_t{denom}) {}
    /// From the raw count; the flag only chooses this form. Native code says `FromRaw`.
    constexpr DetNumber(int64_t raw, bool) : _numer(raw) {}
    /// Multiplies and floors in single precision. NaN gives 0, and what is out of range the limit of its sign.
    explicit DetNumber(float value);

    NO_SCRIPT static constexpr DetNumber FromRaw(int64_t raw) { return {raw, true}; }

    PROPERTY static constexpr DetNumber zero() { return {}; }
    PROPERTY static constexpr DetNumber half() { return FromRaw(_denom / 2); }
    PROPERTY static constexpr DetNumber one() { return FromRaw(_denom); }
    /// A thousandth.
    PROPERTY static constexpr DetNumber onePth() { return FromRaw(10); }
    /// 10^14, which also marks a result that has overflowed.
    PROPERTY static constexpr DetNumber maxValue() { return FromRaw(Limit); }
    PROPERTY static constexpr int64_t denom() { return _denom; }
    PROPERTY static constexpr int denomLen() { return _denomLen; }

    /// The raw count.
    PROPERTY constexpr int64_t numer() const { return _numer; }
    /// For showing, never for logic.
    PROPERTY constexpr float value() const { return static_cast<float>(_numer) / static_cast<float>(_denom); }
    PROPERTY constexpr int intValue() const { return static_cast<int>(_numer / _denom); }

    constexpr DetNumber SetNumer(int64_t raw) { return *this = FromRaw(raw); }
    constexpr void ToLua(OUT int64_t& numer) const { numer = _numer; }

    /// The decimal digits of a raw count's magnitude, from 1 to at most 18.
    static constexpr int CalcLen(int64_t number) {
        if (number == INT64_MIN)
            return 1;
        const auto magnitude = static_cast<uint64_t>(number < 0 ? -number : number) | 1;
        // 1233 / 4096 is just above log10(2), so this is the digit count or one less.
        const int estimate = static_cast<int>(std::bit_width(magnitude)) * 1233 >> 12;
        return estimate >= maxLen ? maxLen : estimate + (magnitude >= static_cast<uint64_t>(PowersOfTen[estimate]));
    }

    static constexpr DetNumber Abs(DetNumber a) { return a._numer < 0 ? -a : a; }
    static constexpr DetNumber Min(DetNumber a, DetNumber b) { return a < b ? a : b; }
    static constexpr DetNumber Max(DetNumber a, DetNumber b) { return a < b ? b : a; }
    static constexpr int Floor(DetNumber value) { return FloorOrCeil(value, -1); }
    static constexpr int Ceil(DetNumber value) { return FloorOrCeil(value, 1); }

    /// 0 for a negative number, and 1000 for every number of a million or more.
    static DetNumber Sqrt(DetNumber a);
    static DetNumber Sqrt(int a) { return Sqrt(DetNumber(a)); }

    constexpr bool Equals(DetNumber other) const { return *this == other; }
    constexpr int GetHashCode() const { return static_cast<int>(_numer ^ _numer >> 32); }
    /// A minus or a blank, and exactly four decimals.
    std::string ToString() const;

    /// Saturates only when an operand has reached the limit already and both have one sign.
    friend constexpr DetNumber operator+(DetNumber a, DetNumber b) {
        if (a._numer > 0 && b._numer > 0 && (a._numer >= Limit || b._numer >= Limit))
            return maxValue();
        if (a._numer < 0 && b._numer < 0 && (a._numer <= -Limit || b._numer <= -Limit))
            return -maxValue();
        return FromRaw(a._numer + b._numer);
    }
    friend constexpr DetNumber operator-(DetNumber a, DetNumber b) { return a + -b; }
    friend constexpr DetNumber operator-(DetNumber a) { return FromRaw(Wrapping::Negate(a._numer)); }

    /// Drops digits before it multiplies when the exact product might overflow, so products are not associative. One
    /// that overflows all the same is `maxValue`, whatever the signs.
    friend constexpr DetNumber operator*(DetNumber a, DetNumber b) {
        if (!(IsShort(a._numer) && IsShort(b._numer))) [[unlikely]]
            if (const int lenA = CalcLen(a._numer), lenB = CalcLen(b._numer); lenA + lenB > maxLen)
                return FromRaw(AdjustMul(a._numer, lenA, b._numer, lenB));
        return FromRaw(Wrapping::Multiply(a._numer, b._numer) / _denom);
    }
    friend constexpr DetNumber operator/(DetNumber a, DetNumber b) { return {a._numer, b._numer}; }

    friend constexpr DetNumber operator+(DetNumber a, int64_t n) {
        return FromRaw(Wrapping::Add(a._numer, DetNumber(n)._numer));
    }
    friend constexpr DetNumber operator+(int64_t n, DetNumber a) { return a + n; }
    friend constexpr DetNumber operator-(DetNumber a, int64_t n) { return a + Wrapping::Negate(n); }
    friend constexpr DetNumber operator-(int64_t n, DetNumber a) { return -a + n; }
    friend constexpr DetNumber operator*(DetNumber a, int64_t n) {
        const bool fits = (IsShort(a._numer) && IsShort(n)) || CalcLen(a._numer) + CalcLen(n) <= maxLen;
        return fits ? FromRaw(Wrapping::Multiply(a._numer, n)) : maxValue();
    }
    friend constexpr DetNumber operator*(int64_t n, DetNumber a) { return a * n; }
    friend constexpr DetNumber operator/(DetNumber a, int64_t n) { return a / DetNumber(n); }
    friend constexpr DetNumber operator/(int64_t n, DetNumber a) { return DetNumber(n) / a; }

    constexpr DetNumber& operator++() { return *this = *this + 1; }
    constexpr DetNumber& operator--() { return *this = *this - 1; }
    constexpr DetNumber& operator+=(DetNumber other) { return *this = *this + other; }
    constexpr DetNumber& operator-=(DetNumber other) { return *this = *this - other; }

    friend constexpr bool operator==(DetNumber a, DetNumber b) = default;
    friend constexpr std::strong_ordering operator<=>(DetNumber a, DetNumber b) = default;

    int64_t _numer = 0;

private:
    static constexpr int64_t _denom = 10000;
    static constexpr int _denomLen = 5;
    /// The most digits that the operands of a plain product have together.
    static constexpr int maxLen = 18;
    /// The most digits of a radicand.
    static constexpr int doubleLen = 15;
    static constexpr int64_t Limit = 1'000'000'000'000'000'000;
    static constexpr std::array<int64_t, maxLen> PowersOfTen = [] {
        std::array<int64_t, maxLen> powers{1};
        for (size_t i = 1; i < powers.size(); ++i)
            powers[i] = powers[i - 1] * 10;
        return powers;
    }();

    /// At most nine digits: two such operands need no digit count.
    static constexpr bool IsShort(int64_t raw) { return raw > -1'000'000'000 && raw < 1'000'000'000; }

    static constexpr int64_t AdjustMul(int64_t a, int lenA, int64_t b, int lenB) {
        if (lenA + lenB - _denomLen > maxLen)
            return Limit;
        const int64_t shorter = lenA < lenB ? a : b;
        const int64_t longer = lenA < lenB ? b : a;
        const int difference = lenA < lenB ? lenB - lenA : lenA - lenB;
        const int cutFromLonger = difference >= 4 ? 4 : difference + (_denomLen - difference) / 2;

        int64_t product = 0;
        const bool overflows = __builtin_mul_overflow(shorter / PowersOfTen[4 - cutFromLonger],
                                                      longer / PowersOfTen[cutFromLonger], &product);
        return overflows ? Limit : product;
    }

    static constexpr int FloorOrCeil(DetNumber value, int direction) {
        const bool movesOn = value._numer % _denom * direction > 0;
        return static_cast<int>(value._numer / _denom + (movesOn ? direction : 0));
    }
};

// A float would otherwise be cut to a whole number without a word.
void operator+(DetNumber, std::floating_point auto) = delete;
void operator+(std::floating_point auto, DetNumber) = delete;
void operator-(DetNumber, std::floating_point auto) = delete;
void operator-(std::floating_point auto, DetNumber) = delete;
void operator*(DetNumber, std::floating_point auto) = delete;
void operator*(std::floating_point auto, DetNumber) = delete;
void operator/(DetNumber, std::floating_point auto) = delete;
void operator/(std::floating_point auto, DetNumber) = delete;

} // namespace Vesk
