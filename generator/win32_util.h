// What the Windows files of the project share (built on Windows only):
// UTF-8 turned into Windows' UTF-16 and back, and the C library's word for
// the error of the last Windows call.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::win32 {

// A byte sequence that is no UTF-8 becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);

// A lone surrogate becomes U+FFFD.
std::string Utf8(const wchar_t* utf16);

// Sets errno to the C library's word for GetLastError() (EIO for an error
// it has no word for), so that strerror says what it says on POSIX.
void SetErrnoFromLastError();

}  // namespace quorvel::win32
