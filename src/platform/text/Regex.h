#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace Vesk {

/// One match of a Regex. It points into the text that was searched, which must outlive it.
class RegexMatch {
public:
    /// In bytes from the start of the text.
    size_t index() const { return _index; }
    size_t length() const { return value().size(); }
    size_t end() const { return index() + length(); }
    std::string_view value() const { return _groups.front(); }

    /// Group 0 is the whole match. A group that is unknown or took no part is empty.
    std::string_view Group(size_t number) const;
    std::string_view Group(const std::string& name) const;

private:
    friend class Regex;

    std::shared_ptr<pcre2_real_code_8> _code;
    size_t _index = 0;
    std::vector<std::string_view> _groups;
};

/// A regular expression over UTF-8, in PCRE2's dialect plus "\uXXXX". Any thread may use one, and copies are cheap.
/// A search that backtracks without end throws Error.
class Regex {
public:
    enum Options { None = 0, IgnoreCase = 1, DotMatchesLineFeed = 2, Multiline = 4 };

    /// Throws ArgumentError for a malformed pattern.
    explicit Regex(std::string_view pattern, int options = None);

    bool IsMatch(std::string_view text) const { return Match(text).has_value(); }
    /// The first match at or after the byte `start`.
    std::optional<RegexMatch> Match(std::string_view text, size_t start = 0) const;
    /// All that do not overlap, from left to right.
    std::vector<RegexMatch> Matches(std::string_view text) const;
    /// Puts `replacement`, as it stands, in place of every match.
    std::string Replace(std::string_view text, std::string_view replacement) const;

private:
    std::shared_ptr<pcre2_real_code_8> _code;
};

} // namespace Vesk
