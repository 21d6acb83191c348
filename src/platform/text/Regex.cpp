/*
 * Wraps PCRE2 for searching and replacing in UTF-8 text. The constructor compiles the pattern, and
 * Match runs it once from a byte offset, giving a RegexMatch that shares the compiled code so that
 * it can look up groups by name. Matches repeats Match through the text, and Replace joins the
 * pieces between those matches.
 */
#include "platform/text/Regex.h"

#include "platform/object/Format.h"

// Must stand before the include, as the header uses it to map its generic names to the 8-bit
// functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace Vesk {

namespace {

// An empty view may hold a null pointer, so it is replaced by a valid one.
PCRE2_SPTR Units(std::string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

std::string DescribeError(int code) {
    char message[256] = "";
    pcre2_get_error_message(code, reinterpret_cast<PCRE2_UCHAR*>(message), sizeof message);
    return message;
}

// Steps over UTF-8 continuation bytes, so index 0 in "é" (0xC3 0xA9) gives 2. It moves by at least
// one, even past the end.
size_t NextCharacter(std::string_view text, size_t index) {
    do
        ++index;
    while (index < text.size() && (text[index] & 0xC0) == 0x80);
    return index;
}

} // namespace

// Groups after the last one that took part in the match are not stored, and give an empty view
// like unknown numbers.
std::string_view RegexMatch::Group(size_t number) const {
    return number < _groups.size() ? _groups[number] : std::string_view();
}

std::string_view RegexMatch::Group(const std::string& name) const {
    const int number = pcre2_substring_number_from_name(_code.get(), Units(name));
    return number < 0 ? std::string_view() : Group(number);
}

Regex::Regex(std::string_view pattern, int options) {
    const uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_NEVER_BACKSLASH_C |
                           (options & IgnoreCase ? PCRE2_CASELESS : 0) |
                           (options & DotMatchesLineFeed ? PCRE2_DOTALL : 0) |
                           (options & Multiline ? PCRE2_MULTILINE : 0);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(Units(pattern), pattern.size(), flags, &error, &offset, nullptr);
    if (!code)
        throw ArgumentError(Format("Bad pattern at offset {0}: {1}", offset, DescribeError(error)));
    _code.reset(code, pcre2_code_free);
}

std::optional<RegexMatch> Regex::Match(std::string_view text, size_t start) const {
    if (start > text.size())
        return std::nullopt;
    // Sized from the pattern, it has room for all groups, so a successful count is at least 1.
    const std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
        pcre2_match_data_create_from_pattern(_code.get(), nullptr), pcre2_match_data_free);
    const int count = pcre2_match(_code.get(), Units(text), text.size(), start, 0, data.get(), nullptr);
    if (count == PCRE2_ERROR_NOMATCH)
        return std::nullopt;
    if (count < 0)
        throw Error(DescribeError(count));

    const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(data.get());
    RegexMatch match;
    match._code = _code;
    match._index = bounds[0];
    // Each group has a start and an end offset; one that took no part has PCRE2_UNSET and becomes
    // empty.
    for (int group = 0; group < count; ++group, bounds += 2)
        match._groups.push_back(bounds[0] == PCRE2_UNSET ? "" : text.substr(bounds[0], bounds[1] - bounds[0]));
    return match;
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const {
    std::vector<RegexMatch> matches;
    size_t start = 0;
    while (std::optional<RegexMatch> match = Match(text, start)) {
        // An empty match would be found again at the same place for ever, so the search moves on
        // by a character. At the end of the text this gives size + 1, for which Match returns
        // nothing and the loop ends.
        start = match->length() > 0 ? match->end() : NextCharacter(text, match->end());
        matches.push_back(std::move(*match));
    }
    return matches;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
    std::string result;
    size_t copied = 0;
    for (const RegexMatch& match : Matches(text)) {
        // The replacement goes in literally, with no group references expanded. Replacing "x*" by
        // "-" in "ab" gives "-a-b-".
        result.append(text.substr(copied, match.index() - copied)).append(replacement);
        copied = match.end();
    }
    return result.append(text.substr(copied));
}

} // namespace Vesk
