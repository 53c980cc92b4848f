// Reading UTF-8 one character at a time, writing a character, and whether
// bytes are UTF-8 at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// One UTF-8 character: its code point and length, or length 0 for a byte
// that starts no valid sequence (overlong forms and surrogates included).
struct Decoded {
    std::uint32_t codePoint = 0;
    std::size_t length = 0;
};

// The character that starts at byte `at` (< text.size()) of `text`.
Decoded DecodeUtf8(std::string_view text, std::size_t at);

// Appends the UTF-8 of `codePoint` (a scalar value: no surrogate, at most U+10FFFF).
void AppendUtf8(std::string& text, std::uint32_t codePoint);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// C0 controls, DEL and C1 controls: characters that are no text of their own
// and that a terminal or a compiler may act on.
constexpr bool IsControlCharacter(std::uint32_t codePoint)
{
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

}  // namespace quorvel
