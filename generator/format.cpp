#include "generator/format.h"

#include "generator/utf8.h"

namespace quorvel {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}  // namespace

std::string FormatRegisterValue(std::uint32_t value)
{
    char buffer[8];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = kDigits[value & 0xFu];
        value >>= 4;
    } while (value != 0);
    std::string text = "0x";
    text.append(p, end);
    return text;
}

std::string HexDigits(std::uint32_t value, int digits)
{
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
    return text;
}

std::string Cat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

std::string RegisterLine(std::string_view nameWithEquals, std::string_view valueText,
                         std::string_view comment, bool showComments)
{
    std::string line;
    line.reserve(nameWithEquals.size() + valueText.size() + 1 + comment.size());
    line += nameWithEquals;
    line += valueText;
    line += ';';
    if (showComments)
        line += comment;
    return line;
}

std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded c = DecodeUtf8(text, at);
        if (c.length == 0) {
            shown += "\\x" + HexDigits(static_cast<unsigned char>(text[at]), 2);
            ++at;
            continue;
        }
        if (c.codePoint == '\r')
            shown += "\\r";
        else if (c.codePoint == '\n')
            shown += "\\n";
        else if (c.codePoint == '\t')
            shown += "\\t";
        else if (IsControlCharacter(c.codePoint))
            shown += c.codePoint < 0x80 ? "\\x" + HexDigits(c.codePoint, 2) : "\\u" + HexDigits(c.codePoint, 4);
        else
            shown.append(text.substr(at, c.length));
        at += c.length;
    }
    return shown;
}

}  // namespace quorvel
