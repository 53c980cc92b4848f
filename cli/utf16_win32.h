// UTF-8 and Windows' UTF-16, for the calls that take or give wide strings
// (built on Windows only).
#pragma once

#include <string>
#include <string_view>

namespace quorvel::cli {

// A byte sequence that is no UTF-8 becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);

// A lone surrogate becomes U+FFFD.
std::string Utf8(const wchar_t* utf16);

}  // namespace quorvel::cli
