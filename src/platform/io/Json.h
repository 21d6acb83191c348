#pragma once

#include "platform/io/Binary.h"

#include <string>
#include <variant>
#include <vector>

namespace Vesk {

/// A JSON value. Members keep their order, and integers are exact to 64 bits.
class Json {
public:
    struct Member;
    using Array = std::vector<Json>;
    using Members = std::vector<Member>;

    Json();
    Json(bool value);
    Json(int value);
    Json(int64_t value);
    Json(double value);
    Json(std::string value);
    Json(const char* value);
    Json(Array value);
    Json(Members value);

    /// Throws DataError with the line and column. Comments and trailing commas are allowed.
    static Json Parse(std::string_view text);
    /// Null for a text that is not JSON.
    static Json TryParse(std::string_view text);

    /// Without any white space.
    std::string ToString() const;

    bool IsNull() const { return _value.index() == 0; }
    bool IsBool() const { return std::holds_alternative<bool>(_value); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(_value); }
    bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(_value); }
    bool IsString() const { return std::holds_alternative<std::string>(_value); }
    bool IsArray() const { return std::holds_alternative<Array>(_value); }
    bool IsObject() const { return std::holds_alternative<Members>(_value); }

    /// These throw DataError for a value of another kind.
    bool AsBool() const;
    int64_t AsInteger() const;
    double AsNumber() const;
    const std::string& AsString() const;
    const Array& AsArray() const;
    const Members& AsObject() const;

    /// The last member of that name; null when there is none or this is no object.
    const Json& operator[](std::string_view name) const;

    /// Replaces or adds a member. Null becomes an object first.
    void Set(std::string_view name, Json value);

private:
    template <class T>
    const T& Expect(const char* expected) const;

    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Members> _value;
};

struct Json::Member {
    std::string name;
    Json value;
};

} // namespace Vesk
