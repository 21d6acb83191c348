/*
 * Turns JSON text into a tree of Json values and back, with RapidJSON parsing and printing. Parse
 * evens out the text, lets the library build a document and has Convert copy it into the tree, so
 * the result holds nothing of the document. The typed accessors go through Expect, which throws
 * DataError on a value of another kind, while operator[] answers a missing name with null.
 * operator[] and Set both search from the back, so they agree on which of two equal names counts.
 */
#include "platform/io/Json.h"

#include "platform/object/Format.h"
#include "platform/object/Text.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace Vesk {
namespace {

constexpr int DeepestNesting = 200;

// Recurses once per level, so the limit bounds the call stack. The root has depth 0: a value
// inside 200 lists still passes, one inside 201 throws.
Json Convert(const rapidjson::Value& value, int depth) {
    if (depth > DeepestNesting)
        throw DataError("The JSON text is nested too deeply");
    if (value.IsBool())
        return value.GetBool();
    // A number with a fraction or exponent, such as 1.0, becomes a double, and so does a whole one
    // beyond 64 signed bits.
    if (value.IsNumber())
        return value.IsInt64() ? Json(value.GetInt64()) : Json(value.GetDouble());
    // The explicit length keeps a zero byte that the text wrote as an escape.
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (value.IsArray()) {
        Json::Array elements;
        for (const auto& element : value.GetArray())
            elements.push_back(Convert(element, depth + 1));
        return elements;
    }
    if (value.IsObject()) {
        Json::Members members;
        for (const auto& [name, member] : value.GetObject())
            members.push_back({{name.GetString(), name.GetStringLength()}, Convert(member, depth + 1)});
        return members;
    }
    return {};
}

void Write(const Json& value, rapidjson::Writer<rapidjson::StringBuffer>& writer) {
    if (value.IsBool()) {
        writer.Bool(value.AsBool());
    } else if (value.IsInteger()) {
        writer.Int64(value.AsInteger());
    } else if (value.IsNumber() && std::isfinite(value.AsNumber())) {
        writer.Double(value.AsNumber());
    } else if (value.IsString()) {
        writer.String(value.AsString().data(), value.AsString().size());
    } else if (value.IsArray()) {
        writer.StartArray();
        for (const Json& element : value.AsArray())
            Write(element, writer);
        writer.EndArray();
    } else if (value.IsObject()) {
        writer.StartObject();
        for (const auto& [name, member] : value.AsObject()) {
            writer.Key(name.data(), name.size());
            Write(member, writer);
        }
        writer.EndObject();
    } else {
        // NaN and the infinities end up here beside null, as JSON has no way to write them.
        writer.Null();
    }
}

} // namespace

Json::Json() = default;
Json::Json(bool value) : _value(value) {}
Json::Json(int value) : _value(int64_t{value}) {}
Json::Json(int64_t value) : _value(value) {}
Json::Json(double value) : _value(value) {}
Json::Json(std::string value) : _value(std::move(value)) {}
// The pointer must not be null.
Json::Json(const char* value) : _value(std::string(value)) {}
Json::Json(Array value) : _value(std::move(value)) {}
Json::Json(Members value) : _value(std::move(value)) {}

Json Json::Parse(std::string_view text) {
    using namespace rapidjson;
    // The iterative parser keeps its state on the heap, so deep nesting reaches Convert's limit
    // instead of exhausting the call stack.
    constexpr unsigned flags = kParseIterativeFlag | kParseCommentsFlag | kParseTrailingCommasFlag;

    text = WithoutByteOrderMark(text);
    // A line may end in a lone CR, as the desktop that saved the file had it, where the parser would end a comment only
    // at a line feed and take the rest of the file for it. Outside a comment a CR is a blank, as a line feed is.
    std::string lineFeeds;
    if (text.find('\r') != text.npos) {
        lineFeeds = text;
        // Swaps one byte for one, so error offsets still fit the caller's text. The CR of a CR LF
        // pair stays, or the line would count twice.
        for (size_t i = 0; i < lineFeeds.size(); ++i)
            if (lineFeeds[i] == '\r' && (i + 1 == lineFeeds.size() || lineFeeds[i + 1] != '\n'))
                lineFeeds[i] = '\n';
        text = lineFeeds;
    }
    // Columns count bytes from 1. On the first line rfind gives npos, and subtracting that wraps
    // round to adding 1: offset 4 is column 5. After "ab\nc" it is 4 - 2 = column 2.
    const auto fail = [text](size_t offset, std::string_view what) {
        const std::string_view before = text.substr(0, offset);
        return DataError(Format("line {0}, column {1}: {2}", std::ranges::count(before, '\n') + 1,
                                before.size() - before.rfind('\n'), what));
    };
    // The parser takes a zero byte for the end of the text, and would take what follows it for nothing.
    if (const size_t zero = text.find('\0'); zero != text.npos)
        throw fail(zero, "A zero byte, which no JSON text holds.");
    Document document;
    if (!document.Parse<flags>(text.empty() ? "" : text.data(), text.size()).HasParseError())
        return Convert(document, 0);
    throw fail(document.GetErrorOffset(), GetParseError_En(document.GetParseError()));
}

// Null stands for a failure as well as for the text `null`; a caller that must tell them apart
// needs Parse.
Json Json::TryParse(std::string_view text) {
    try {
        return Parse(text);
    } catch (const DataError&) {
        return {};
    }
}

std::string Json::ToString() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer writer(buffer);
    Write(*this, writer);
    return {buffer.GetString(), buffer.GetSize()};
}

template <class T>
const T& Json::Expect(const char* expected) const {
    // Indexed by the variant's index, so the order must follow that of its alternatives.
    static constexpr const char* kinds[] = {"nothing", "a boolean", "an integer", "a number",
                                            "a text",  "a list",    "an object"};
    if (const T* value = std::get_if<T>(&_value))
        return *value;
    throw DataError(Format("expected {0}, found {1}", expected, kinds[_value.index()]));
}

bool Json::AsBool() const {
    return Expect<bool>("a boolean");
}

// Strict: a double is refused even when whole, such as 2.0, whereas AsNumber takes integers too.
int64_t Json::AsInteger() const {
    return Expect<int64_t>("an integer");
}

double Json::AsNumber() const {
    return IsInteger() ? static_cast<double>(AsInteger()) : Expect<double>("a number");
}

const std::string& Json::AsString() const {
    return Expect<std::string>("a text");
}

const Json::Array& Json::AsArray() const {
    return Expect<Array>("a list");
}

const Json::Members& Json::AsObject() const {
    return Expect<Members>("an object");
}

const Json& Json::operator[](std::string_view name) const {
    // Static, so that the reference outlives the call and lookups can be chained: with "a"
    // missing, value["a"]["b"] is null too.
    static const Json null;
    if (!IsObject())
        return null;
    const Members& members = AsObject();
    const auto found = std::ranges::find(members.rbegin(), members.rend(), name, &Member::name);
    return found == members.rend() ? null : found->value;
}

// Null turns into an object first; another kind throws from AsObject, unchanged. Adding a member
// may move the others, which ends references that operator[] gave out.
void Json::Set(std::string_view name, Json value) {
    if (IsNull())
        _value = Members();
    auto& members = const_cast<Members&>(AsObject());
    // Parsing {"x":1,"x":2} keeps both members; this replaces the 2, the one that operator[]
    // finds.
    const auto found = std::ranges::find(members.rbegin(), members.rend(), name, &Member::name);
    if (found == members.rend())
        members.push_back({std::string(name), std::move(value)});
    else
        found->value = std::move(value);
}

} // namespace Vesk
