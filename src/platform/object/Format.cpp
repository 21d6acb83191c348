/*
 * Turns a format text and its arguments into one string. FormatList copies the plain text and
 * hands each placeholder to FillPlaceholder, which has the argument print itself and then pads the
 * result. Integers and floats with a number format share one path: they become a sign and two
 * strings of decimal digits, LayoutOf reads the format into digit counts, and LayOut rounds, pads
 * and groups the digits. Hexadecimal, and numbers without a format, leave that path early.
 */
#include "platform/object/Format.h"

#include "platform/object/Text.h"
#include "platform/object/Type.h"

#include <fmt/format.h>

#include <cmath>

namespace Vesk {
namespace {

struct NumberLayout {
    size_t leastWholeDigits = 1;
    size_t leastDecimals = 0;
    size_t mostDecimals = 0;
    bool grouped = false;
};

/// A number as decimal digits, so that rounding acts on what a reader sees: 2.675f is "2.68".
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;

    // The sign is kept apart, so halves go away from zero. For 0.996 to two decimals, whole is ""
    // and fraction "9960000": the 6 rounds up, "99" becomes "00" and carries, and the empty whole
    // part becomes "1", which gives 1.00.
    void Round(size_t decimals) {
        const bool roundsUp = fraction.size() > decimals && fraction[decimals] >= '5';
        fraction.resize(decimals, '0');
        if (roundsUp && Carries(fraction) && Carries(whole))
            whole.insert(0, "1");
    }

    // Adds one to the last digit and returns true when the carry runs out at the front. An empty
    // string counts as a carry, which is how rounding to no decimals reaches the whole part.
    static bool Carries(std::string& digits) {
        for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
            if (*digit != '9') {
                ++*digit;
                return false;
            }
            *digit = '0';
        }
        return true;
    }
};

[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw FormatError(fmt::format("\"{}\" is not a number format", format));
}

size_t PrecisionOf(std::string_view format, size_t fallback) {
    if (format.size() == 1)
        return fallback;
    const auto precision = ParseInt(format.substr(1));
    if (!precision || *precision < 0 || *precision > 99)
        ThrowBadFormat(format);
    return *precision;
}

// The format must not be empty, since its first character is read at once. PrintInteger and
// PrintFloat deal with an empty one before they call.
NumberLayout LayoutOf(std::string_view format) {
    const char letter = ToUpper(format).front();
    if (letter == 'F' || letter == 'N')
        return {1, PrecisionOf(format, 2), PrecisionOf(format, 2), letter == 'N'};
    if (letter == 'D')
        return {std::max<size_t>(PrecisionOf(format, 1), 1)};
    if (format.find_first_not_of("0#.,") != format.npos)
        ThrowBadFormat(format);

    const std::string_view whole = format.substr(0, format.find('.'));
    // Without a point, whole is the entire format, and the min keeps substr from starting past the
    // end, where it would throw.
    const std::string_view fraction = format.substr(std::min(whole.size() + 1, format.size()));
    // "#,##0.0#" gives 1 whole digit, 1 to 2 decimals and grouping. With no 0 in the fraction,
    // rfind gives npos, and adding 1 wraps it to 0.
    return {static_cast<size_t>(std::ranges::count(whole, '0')), fraction.rfind('0') + 1, fraction.size(),
            whole.find(',') != whole.npos};
}

std::string LayOut(Decimal number, const NumberLayout& layout) {
    number.Round(layout.mostDecimals);
    auto& [negative, whole, fraction] = number;
    whole.erase(0, whole.find_first_not_of('0'));
    // Decided after rounding, so that -0.001 under F2 prints as 0.00 without a minus.
    const bool isZero = whole.empty() && fraction.find_first_not_of('0') == fraction.npos;

    if (whole.size() < layout.leastWholeDigits)
        whole.insert(0, layout.leastWholeDigits - whole.size(), '0');
    // Goes from right to left, so that an inserted comma does not shift the places still to come:
    // 1234567 gets them at 4, then at 1. Padding came first, so 7 under "0,000" is 0,007.
    for (auto at = std::ssize(whole) - 3; layout.grouped && at > 0; at -= 3)
        whole.insert(at, ",");
    fraction.resize(std::max(layout.leastDecimals, fraction.find_last_not_of('0') + 1));
    return (negative && !isZero ? "-" : "") + whole + (fraction.empty() ? "" : ".") + fraction;
}

// 1234.5 with 7 digits is written as "1.234500e+03", so point is 4 and the digits split into
// "1234" and "500". The value must be finite, as the text of others has no exponent to read.
Decimal DecimalOf(double value, int significantDigits) {
    const std::string scientific = fmt::format("{:.{}e}", std::abs(value), significantDigits - 1);
    const size_t mark = scientific.find('e');
    const int point = *ParseInt(scientific.substr(mark + 1)) + 1;
    std::string digits = scientific.front() + scientific.substr(2, mark - 2);
    if (point <= 0)
        return {value < 0, "", std::string(-point, '0') + digits};
    digits.resize(std::max<size_t>(digits.size(), point), '0');
    return {value < 0, digits.substr(0, point), digits.substr(point)};
}

std::string FillPlaceholder(std::string_view placeholder, FormatArgs args) {
    const std::string_view head = placeholder.substr(0, placeholder.find(':'));
    // Searched in the head alone, so that the comma in "{0:#,##0}" belongs to the number format
    // and not to a width.
    const size_t comma = head.find(',');
    const auto index = ParseInt(head.substr(0, comma));
    const auto width = comma == head.npos ? 0 : ParseInt(head.substr(comma + 1));
    if (!index || !width || *width < -999 || *width > 999)
        throw FormatError(fmt::format("\"{{{}}}\" is not a placeholder", placeholder));
    if (*index < 0 || *index >= std::ssize(args))
        throw FormatError(fmt::format("The format text asks for argument {} of {}", *index, args.size()));

    std::string text = args[*index].Print(placeholder.substr(std::min(head.size() + 1, placeholder.size())));
    if (*width == 0)
        return text;
    return *width > 0 ? fmt::format("{:>{}}", text, *width) : fmt::format("{:<{}}", text, -*width);
}

} // namespace

std::string FormatArg::PrintInteger(uint64_t bits, bool isSigned, size_t size, std::string_view format) {
    if (format.starts_with('X') || format.starts_with('x')) {
        // The bits arrive sign-extended to 64. The mask keeps the type's own bytes, so an int8_t
        // of -1 prints as ff.
        const uint64_t ownBits = bits & ~uint64_t{0} >> (64 - 8 * size);
        const std::string digits = fmt::format("{:0{}x}", ownBits, PrecisionOf(format, 1));
        return format.front() == 'X' ? ToUpper(digits) : digits;
    }
    const bool negative = isSigned && static_cast<int64_t>(bits) < 0;
    // Subtracting as unsigned also gives the right magnitude for the smallest int64_t, whose
    // signed negation would overflow.
    std::string digits = std::to_string(negative ? 0 - bits : bits);
    if (format.empty())
        return negative ? '-' + digits : digits;
    return LayOut({negative, std::move(digits)}, LayoutOf(format));
}

std::string FormatArg::PrintFloat(double value, int significantDigits, std::string_view format) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The test for zero also catches negative zero, which would otherwise print as -0.
    if (format.empty())
        return value == 0 ? "0" : fmt::format("{:.{}G}", value, significantDigits);
    return LayOut(DecimalOf(value, significantDigits), LayoutOf(format));
}

// A format, an unregistered type or a value without a name falls through to the plain number.
// Where two names share a value, the first one listed is printed.
std::string FormatArg::PrintEnumerator(const std::type_info& type, int64_t value, std::string_view format) {
    if (const Type* registered = Type::Find(type); registered && format.empty())
        for (const Enumerator& enumerator : registered->enumerators)
            if (enumerator.value == value)
                return std::string(enumerator.name);
    return Print(value, format);
}

std::string FormatList(std::string_view format, FormatArgs args) {
    std::string text;
    for (size_t brace; (brace = format.find_first_of("{}")) != format.npos;) {
        text += format.substr(0, brace);
        format.remove_prefix(brace);
        if (format.starts_with("{{") || format.starts_with("}}")) {
            text += format.front();
            format.remove_prefix(2);
            continue;
        }
        const size_t end = format.find('}');
        // An end of 0 is a lone closing brace, and npos is an opening one that nothing closes.
        if (end == 0 || end == format.npos)
            throw FormatError("The format text has an unmatched brace");
        text += FillPlaceholder(format.substr(1, end - 1), args);
        format.remove_prefix(end + 1);
    }
    return text.append(format);
}

} // namespace Vesk
