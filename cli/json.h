// A JSON value built in memory and written out, for quorvel-gen's output to
// tools. Members keep the order they were given in, so the text is stable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel::cli {

class Json {
public:
    using Members = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(std::int64_t{value}) {}
    Json(std::int64_t value) : value_(value) {}
    Json(std::uint32_t value) : value_(std::int64_t{value}) {}
    // Any bytes: what is no UTF-8 is written as U+FFFD.
    Json(std::string_view text) : value_(std::string(text)) {}
    Json(const char* text) : value_(std::string(text)) {}
    Json(std::string text) : value_(std::move(text)) {}

    static Json Array(std::vector<Json> items);
    static Json Object(Members members);

    // Two blanks an indent level; an array or object of plain values stays on
    // one line. No line break after the last brace.
    std::string Text() const;
    // The same as it stands at indent level `depth` of an enclosing value.
    std::string Text(int depth) const;

private:
    struct ArrayValue {
        std::vector<Json> items;
    };
    struct ObjectValue {
        Members members;
    };

    void Write(std::string& out, int depth) const;
    bool Nested() const;

    std::variant<std::nullptr_t, bool, std::int64_t, std::string, ArrayValue, ObjectValue> value_;
};

// The value, or null where there is none.
template <class T>
Json Maybe(const std::optional<T>& value)
{
    return value ? Json(*value) : Json();
}

// `text` as a JSON string, quotes included: '"' and '\' escaped, every
// control character (C0, DEL, C1) as \uXXXX, bytes that are no UTF-8 as
// U+FFFD, the rest as it is.
std::string JsonString(std::string_view text);

}  // namespace quorvel::cli
