#include "generator/gbk.h"

#include <cstdint>

#include "generator/gbk_system.h"
#include "generator/utf8.h"

namespace quorvel {
namespace {

// Characters one system's table holds and the other's does not, refused on
// both: the private use area, where Windows' code page 936 puts its 2,149
// user-defined codes (A140 and up) and the lone byte FF, which glibc's GBK
// refuses; and the tag characters, which glibc's iconv drops without a word
// and Windows refuses.
bool OutsideGbk(std::uint32_t codePoint)
{
    return (codePoint >= 0xE000 && codePoint <= 0xF8FF) || (codePoint >= 0xE0000 && codePoint <= 0xE007F);
}

// Whether `utf8` is well-formed and holds no character OutsideGbk.
bool Convertible(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded c = DecodeUtf8(utf8, at);
        if (c.length == 0 || OutsideGbk(c.codePoint))
            return false;
        at += c.length;
    }
    return true;
}

}  // namespace

std::variant<std::string, GbkError> Utf8ToGbk(std::string_view utf8)
{
    if (!Convertible(utf8))
        return GbkError::NotEncodable;
    return gbk_system::FromUtf8(utf8);
}

std::variant<std::string, GbkError> GbkToUtf8(std::string_view gbk)
{
    auto utf8 = gbk_system::ToUtf8(gbk);
    if (const std::string* text = std::get_if<std::string>(&utf8); text && !Convertible(*text))
        return GbkError::NotEncodable;
    return utf8;
}

}  // namespace quorvel
