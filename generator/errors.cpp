#include "generator/errors.h"

#include "generator/format.h"
#include "generator/utf8.h"

namespace quorvel {
namespace {

// Quoting a whole megabyte of pasted text helps nobody: keep the first
// characters, cut on a UTF-8 character boundary.
std::string Shorten(std::string_view text)
{
    constexpr std::size_t kMaxBytes = 48;
    if (text.size() <= kMaxBytes)
        return std::string(text);
    std::size_t cut = kMaxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

Error Quoted(ErrorKind kind, std::string_view text, std::string_view what)
{
    return Error{kind, "“" + Shorten(text) + "”" + std::string(what)};
}

}  // namespace

Error NotFloatError(std::string_view text) { return Quoted(ErrorKind::NotFloat, text, "不是有效的浮点数"); }

Error NotIntegerError(std::string_view text) { return Quoted(ErrorKind::NotInteger, text, "不是有效的整数"); }

std::optional<Error> CodeTextError(std::string_view caption, std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const Decoded c = DecodeUtf8(text, at);
        if (c.length == 0) {
            return Error{ErrorKind::NotCodeText, std::string(caption) + "含有不是UTF-8的字节（0x" +
                                                     HexDigits(static_cast<unsigned char>(text[at]), 2) +
                                                     "），不能写入生成的代码！"};
        }
        if (IsControlCharacter(c.codePoint)) {
            return Error{ErrorKind::NotCodeText,
                         std::string(caption) + "含有控制字符（U+" + HexDigits(c.codePoint, 4) + "），不能写入生成的代码！"};
        }
        at += c.length;
    }
    return std::nullopt;
}

}  // namespace quorvel
