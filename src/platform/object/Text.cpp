/*
 * Text helpers that work on UTF-8 bytes without regard to the locale. The number parsers share
 * Parse, which forgives blanks and a plus sign before ParseExactly demands that the rest be a
 * number. Decoding and encoding of UTF-8 share one rule for valid code points and put the
 * replacement character in place of anything else, so neither of them fails.
 */
#include "platform/object/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>

namespace Vesk {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Changes ASCII letters only, so the bytes of longer UTF-8 characters pass through untouched.
char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Empty text, trailing characters such as in "12x" and a value too large for Number all give
// nullopt.
template <class Number, class... Base>
std::optional<Number> ParseExactly(std::string_view text, Base... base) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base...);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

template <class Number>
std::optional<Number> Parse(std::string_view text) {
    text = Trim(text);
    // from_chars refuses a leading plus, so one is dropped here. "+-5" keeps its plus and is
    // refused, where it would otherwise read as -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return ParseExactly<Number>(text);
}

bool IsScalarValue(char32_t codePoint) {
    return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// The text must not be empty. On a bad sequence only the lead byte is consumed, so reading resumes
// at the very next byte and a valid character after a broken one survives.
char32_t TakeCodePoint(std::string_view& text) {
    constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80)
        return lead;

    // The leading one bits of the first byte give the length: 0xE2 is 11100010, so 3. A stray
    // continuation byte has just one and is replaced.
    const size_t length = std::countl_one(lead);
    if (length < 2 || length > 4 || text.size() < length - 1)
        return Replacement;
    char32_t codePoint = lead & (0x7F >> length);
    for (const char next : text.substr(0, length - 1)) {
        if ((next & 0xC0) != 0x80)
            return Replacement;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    // Refuses a value spelled with more bytes than it needs, such as C0 80 for zero, as well as
    // surrogates.
    if (codePoint < smallestOfLength[length] || !IsScalarValue(codePoint))
        return Replacement;
    text.remove_prefix(length - 1);
    return codePoint;
}

} // namespace

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    // In text of nothing but blanks the search gives npos, and the min turns that into removing
    // everything.
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

// Gives one piece more than there are separators: "a,,b" has an empty middle piece, and empty text
// gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        pieces.emplace_back(text.substr(0, end));
    pieces.emplace_back(text);
    return pieces;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
    return fmt::to_string(fmt::join(pieces, separator));
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // An empty search text would be found at 0 forever, so it leaves the text as it is.
    // Replacements are not searched again: "aa" to "a" turns "aaa" into "aa".
    for (size_t at; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size()))
        result.append(text.substr(0, at)).append(to);
    return result.append(text);
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), LowerLetter);
    return result;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperLetter);
    return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, LowerLetter, LowerLetter);
}

std::optional<int32_t> ParseInt(std::string_view text) {
    return Parse<int32_t>(text);
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    return Parse<int64_t>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    return Parse<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return Parse<double>(text);
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string codePoints;
    DecodeUtf8(text, codePoints);
    return codePoints;
}

void DecodeUtf8(std::string_view text, std::u32string& codePoints) {
    codePoints.clear();
    while (!text.empty())
        codePoints += TakeCodePoint(text);
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string text;
    for (char32_t codePoint : codePoints) {
        if (!IsScalarValue(codePoint))
            codePoint = Replacement;
        const int following = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= 0x10000);
        // For 0x20AC two bytes follow, and 0xFF80 >> 2 ends in the byte 0xE0, the mark of a
        // three-byte lead. The cast below drops the higher bits, and the result is E2 82 AC.
        const unsigned lead = following == 0 ? 0 : 0xFF80 >> following;
        text += static_cast<char>(lead | codePoint >> 6 * following);
        for (int i = following - 1; i >= 0; --i)
            text += static_cast<char>(0x80 | (codePoint >> 6 * i & 0x3F));
    }
    return text;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
    constexpr std::string_view marks = "-._~";
    std::string result;
    for (const char c : text) {
        // The two cases differ for ASCII letters alone, so each byte of a longer UTF-8 character
        // is escaped by itself.
        const bool isAlphanumeric = LowerLetter(c) != UpperLetter(c) || (c >= '0' && c <= '9');
        if (isAlphanumeric || marks.find(c) != marks.npos || keep.find(c) != keep.npos)
            result += c;
        else
            result += fmt::format("%{:02X}", static_cast<uint8_t>(c));
    }
    return result;
}

std::string PercentDecode(std::string_view text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool mayBeEscape = text[i] == '%' && i + 2 < text.size();
        // Two characters must follow the percent sign and both must be hexadecimal digits.
        // Otherwise the sign is kept as it stands, as in "100%" or "%zz". ParseExactly is used
        // because Parse would also accept a blank or a plus.
        const auto escaped = mayBeEscape ? ParseExactly<uint8_t>(text.substr(i + 1, 2), 16) : std::nullopt;
        result += escaped ? static_cast<char>(*escaped) : text[i];
        if (escaped)
            i += 2;
    }
    return result;
}

} // namespace Vesk
