#include "generator/errors.h"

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

}  // namespace quorvel
