#include "generator/format.h"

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

}  // namespace quorvel
