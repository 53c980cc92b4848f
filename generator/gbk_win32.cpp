#include "generator/gbk_system.h"

#include <windows.h>

namespace quorvel::gbk_system {
namespace {

constexpr UINT kGbk = 936;

int Size(std::string_view bytes) { return static_cast<int>(bytes.size()); }

// `bytes` in `codePage` as UTF-16; none when a byte sequence is invalid.
std::variant<std::wstring, GbkError> Widen(UINT codePage, std::string_view bytes)
{
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), Size(bytes), nullptr, 0);
    if (n <= 0)
        return GbkError::NotEncodable;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), Size(bytes), wide.data(), n);
    return wide;
}

// `wide` in `codePage`. Without best fit a character the code page lacks
// becomes the default character, and `usedDefault` tells; CP_UTF8 takes
// neither the flag nor the question.
std::variant<std::string, GbkError> Narrow(UINT codePage, const std::wstring& wide)
{
    const bool gbk = codePage == kGbk;
    const DWORD flags = gbk ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL usedDefault = FALSE;
    BOOL* ask = gbk ? &usedDefault : nullptr;
    const int length = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, ask);
    if (n <= 0 || usedDefault)
        return GbkError::NotEncodable;
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), length, narrow.data(), n, nullptr, ask);
    return narrow;
}

std::variant<std::string, GbkError> Convert(UINT from, UINT to, std::string_view bytes)
{
    if (!IsValidCodePage(kGbk))
        return GbkError::NoConverter;
    if (bytes.empty())
        return std::string();
    auto wide = Widen(from, bytes);
    if (const GbkError* error = std::get_if<GbkError>(&wide))
        return *error;
    return Narrow(to, std::get<std::wstring>(wide));
}

}  // namespace

std::variant<std::string, GbkError> FromUtf8(std::string_view utf8) { return Convert(CP_UTF8, kGbk, utf8); }

std::variant<std::string, GbkError> ToUtf8(std::string_view gbk) { return Convert(kGbk, CP_UTF8, gbk); }

}  // namespace quorvel::gbk_system
