#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8, and nothing here looks at the locale.

namespace Vesk {

/// Without the ASCII white space at both ends.
std::string_view Trim(std::string_view text);

/// The pieces between separators, empty ones included: never an empty list.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> pieces, std::string_view separator);

/// With every occurrence of `from` replaced. An empty `from` changes nothing.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

/// These three know the case of ASCII letters only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// These accept a sign and surrounding blanks, and give none for anything else or on overflow.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

/// Each byte that is not part of a valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// The same into `codePoints`, which it empties first and whose memory it reuses.
void DecodeUtf8(std::string_view text, std::u32string& codePoints);
std::string EncodeUtf8(std::u32string_view codePoints);

/// The text of a file, less a leading byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

/// Every byte as %XX but letters, digits, "-._~" and those in `keep`.
std::string PercentEncode(std::string_view text, std::string_view keep = {});
std::string PercentDecode(std::string_view text);

} // namespace Vesk
