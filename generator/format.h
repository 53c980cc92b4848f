// How register values and register lines are written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvel {

// "0x" and the upper-case hexadecimal digits without leading zeros: 0x0, 0x13, 0xFFD7.
std::string FormatRegisterValue(std::uint32_t value);

// The lowest `digits` upper-case hexadecimal digits of `value`, leading zeros
// kept: a byte or a code point named in a message ("1B", "009B").
std::string HexDigits(std::uint32_t value, int digits);

// `nameWithEquals` already holds " = " ("OSC_Unit = "). The comment (which
// starts with a tab and "//") follows the ";" only when `showComments` is set.
std::string RegisterLine(std::string_view nameWithEquals, std::string_view valueText,
                         std::string_view comment = {}, bool showComments = false);

// `text` with control characters (C0, DEL, C1) and bytes that are no UTF-8
// shown as escapes (\r, \n, \t, \x1B, \u009B, \xFF): messages quote what was
// typed, and a terminal must not take it for commands.
std::string Printable(std::string_view text);

// The parts one after the other: how generated lines and messages are put together.
std::string Cat(std::initializer_list<std::string_view> parts);

}  // namespace quorvel
