#pragma once

#include "platform/object/Object.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vesk {

/// A format text has a stray brace, an index without an argument or an unknown number format.
class FormatError : public Error {
public:
    using Error::Error;
};

/// One argument of `Format`. It only points to its value, and costs nothing until it is printed.
///
/// Numbers, texts, booleans ("True"), enumerators (by name when registered), references, optionals, exceptions (their
/// message) and whatever has a `ToString()` can be printed. None prints as nothing.
class FormatArg {
public:
    template <class T>
    FormatArg(const T& value) : _value(&value) {
        _print = [](const void* pointer, std::string_view format) {
            return Print(*static_cast<const T*>(pointer), format);
        };
    }

    std::string Print(std::string_view format = {}) const { return _print(_value, format); }

private:
    template <class T>
    static std::string Print(const T& value, std::string_view format) {
        if constexpr (std::same_as<T, bool>)
            return value ? "True" : "False";
        else if constexpr (std::same_as<T, char>)
            return std::string(1, value);
        else if constexpr (std::integral<T>)
            return PrintInteger(static_cast<uint64_t>(value), std::is_signed_v<T>, sizeof(T), format);
        else if constexpr (std::floating_point<T>)
            return PrintFloat(value, std::same_as<T, float> ? 7 : 15, format);
        else if constexpr (std::is_enum_v<T>)
            return PrintEnumerator(typeid(T), static_cast<int64_t>(value), format);
        else if constexpr (std::convertible_to<const T&, std::string_view>)
            return std::string(std::string_view(value));
        else if constexpr (std::derived_from<T, RefBase>)
            return value.identity() ? value.identity()->ToString() : "";
        else if constexpr (std::derived_from<T, std::exception>)
            return value.what();
        else if constexpr (requires { value.has_value(); })
            return value ? Print(*value, format) : "";
        else if constexpr (requires { value.ToString(format); })
            return value.ToString(format);
        else
            return value.ToString();
    }

    static std::string PrintInteger(uint64_t bits, bool isSigned, size_t size, std::string_view format);
    static std::string PrintFloat(double value, int significantDigits, std::string_view format);
    static std::string PrintEnumerator(const std::type_info& type, int64_t value, std::string_view format);

    const void* _value;
    std::string (*_print)(const void* value, std::string_view format);
};

using FormatArgs = std::span<const FormatArg>;

/// Fills the placeholders `{index[,width][:format]}`; "{{" and "}}" stand for braces. Spare arguments are ignored.
///
/// Number formats: "F2" decimals, "N2" the same with commas, "D4" and "X2" least digits, and pictures such as "0.0",
/// "000" and "0.##". Halves round away from zero. Without a format a float has at most 7 significant digits.
std::string FormatList(std::string_view format, FormatArgs args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatList(format, std::initializer_list<FormatArg>{FormatArg(args)...});
}

/// One value as `Format` prints it.
inline std::string ToText(const FormatArg& value, std::string_view format = {}) {
    return value.Print(format);
}

} // namespace Vesk
