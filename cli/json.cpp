#include "cli/json.h"

#include "generator/utf8.h"

namespace quorvel::cli {

Json Json::Array(std::vector<Json> items)
{
    Json json;
    json.value_ = ArrayValue{std::move(items)};
    return json;
}

Json Json::Object(Members members)
{
    Json json;
    json.value_ = ObjectValue{std::move(members)};
    return json;
}

std::string Json::Text() const { return Text(0); }

std::string Json::Text(int depth) const
{
    std::string out;
    Write(out, depth);
    return out;
}

bool Json::Nested() const
{
    return std::holds_alternative<ArrayValue>(value_) || std::holds_alternative<ObjectValue>(value_);
}

void Json::Write(std::string& out, int depth) const
{
    // Arrays and objects of plain values stay on one line; the others put each
    // item on a line of its own.
    const auto newLine = [&out](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    if (std::holds_alternative<std::nullptr_t>(value_)) {
        out += "null";
    } else if (const bool* flag = std::get_if<bool>(&value_)) {
        out += *flag ? "true" : "false";
    } else if (const std::int64_t* number = std::get_if<std::int64_t>(&value_)) {
        out += std::to_string(*number);
    } else if (const std::string* text = std::get_if<std::string>(&value_)) {
        out += JsonString(*text);
    } else if (const ArrayValue* array = std::get_if<ArrayValue>(&value_)) {
        bool nested = false;
        for (const Json& item : array->items)
            nested = nested || item.Nested();
        out += '[';
        for (std::size_t i = 0; i < array->items.size(); ++i) {
            if (i > 0)
                out += nested ? "," : ", ";
            if (nested)
                newLine(depth + 1);
            array->items[i].Write(out, depth + 1);
        }
        if (nested)
            newLine(depth);
        out += ']';
    } else {
        const Members& members = std::get<ObjectValue>(value_).members;
        bool nested = false;
        for (const auto& member : members)
            nested = nested || member.second.Nested();
        out += '{';
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += nested ? "," : ", ";
            if (nested)
                newLine(depth + 1);
            out += JsonString(members[i].first) + ": ";
            members[i].second.Write(out, depth + 1);
        }
        if (nested)
            newLine(depth);
        out += '}';
    }
}

std::string JsonString(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const Decoded c = DecodeUtf8(text, at);
        if (c.length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            ++at;
            continue;
        }
        if (c.codePoint == '"' || c.codePoint == '\\') {
            out += '\\';
            out += static_cast<char>(c.codePoint);
        } else if (c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint <= 0x9F)) {
            out += "\\u00";
            out += kDigits[c.codePoint >> 4];
            out += kDigits[c.codePoint & 0xFu];
        } else {
            out.append(text.substr(at, c.length));
        }
        at += c.length;
    }
    return out + '"';
}

}  // namespace quorvel::cli
