#include "app/say.h"

#include <windows.h>

#include <string>

#include "generator/win32_util.h"

namespace quorvel::app {

bool Say(std::string_view utf8, Stream stream)
{
    const std::wstring text = win32::Utf16(utf8);
    const HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN) {
        MessageBoxW(nullptr, text.c_str(), L"Quorvel",
                    MB_OK | MB_SETFOREGROUND | (stream == Stream::Error ? MB_ICONERROR : MB_ICONINFORMATION));
        return true;
    }
    // A redirected stream, or a console, is read in the system's code page,
    // with CR LF line breaks.
    std::wstring lines;
    for (const wchar_t c : text) {
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    const int length = static_cast<int>(lines.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, lines.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, lines.data(), length, bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace quorvel::app
