/*
 * Checks formatting with numbered placeholders, strict integer parsing, and the UTF-8 and percent
 * codecs. Bad format texts must throw and bad integers give no value, while broken UTF-8 is
 * replaced and broken escapes stay as they are.
 */
#include "platform/object/Format.h"

#include "platform/object/Console.h"
#include "platform/object/Text.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(Format, PrintsValuesInEveryForm) {
    // In binary 2.675f lies just below 2.675, yet F2 must give 2.68, so rounding has to start from
    // the short decimal form. A result that rounds to zero loses its sign.
    const std::pair<std::string, const char*> cases[] = {
        {Format("{1}{{{0}}}{1}", "a", 2, "spare"), "2{a}2"},
        {Format("{0} {1} {2}", true, LogType::Warning, static_cast<LogType>(9)), "True Warning 9"},
        {Format("[{0}{1}]", Ref<Object>(), std::optional<int>()), "[]"},
        {Format("{0} {1} {2} {3}", 0.1f, 1234.56789f, 1e7f, 1 / 3.0), "0.1 1234.568 1E+07 0.333333333333333"},
        {Format("{0:F} {0:F0} {0:f1} {0:0.0} {0:0.####}", 2.675f), "2.68 3 2.7 2.7 2.675"},
        {Format("{0:F2} {1:F0} {2:F3}", -0.001f, 0.5f, 999.9996), "0.00 1 1000.000"},
        {Format("{0:000} {0:D4} {1:D4} {2:X2} {3:x}", 7, -12, uint8_t{10}, -1), "007 0007 -0012 0A ffffffff"},
        {Format("{0:N} {1:N0} {2}", 1234567.891, -1000, INT64_MIN), "1,234,567.89 -1,000 -9223372036854775808"},
        {Format("{0,4}|{0,-4}|{1:F1}", 12, NAN), "  12|12  |NaN"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(Format, RefusesBadFormatTexts) {
    // One argument is passed, so {1} already lies out of range.
    for (const char* format : {"{", "}", "{0", "a}b", "{1}", "{-1}", "{x}", "{}", "{0:Q}", "{0,99999999}"})
        EXPECT_THROW(Format(format, 1), FormatError) << format;
}

TEST(Text, ParsesIntegersStrictly) {
    EXPECT_EQ(ParseInt(" +12\t"), 12);
    // The magnitude 2147483648 fits no positive int, so the range check has to know the sign.
    EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
    for (const char* text : {"", " ", "2147483648", "1 2", "1.0", "+-1", "0x1"})
        EXPECT_EQ(ParseInt(text), std::nullopt) << text;
}

TEST(Text, SurvivesInvalidUtf8AndEscapes) {
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("aé中😀")), "aé中😀");
    // Every bad byte gives its own replacement character: two for C0 80, two for the cut-off E4
    // B8.
    EXPECT_EQ(DecodeUtf8("\xC0\x80z\xE4\xB8"), U"\uFFFD\uFFFDz\uFFFD\uFFFD");
    EXPECT_EQ(PercentEncode("a b&中/", "/"), "a%20b%26%E4%B8%AD/");
    EXPECT_EQ(PercentDecode("a%20%zz%41%4"), "a %zzA%4");
}

} // namespace
} // namespace Vesk
