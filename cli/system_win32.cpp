#include "cli/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <variant>

#include "generator/gbk.h"
#include "generator/utf8.h"
#include "generator/win32_util.h"

namespace quorvel::cli {

// `argv` holds the arguments in the ANSI code page, where every character it
// lacks is a '?': they are read again from the UTF-16 command line. A lone
// surrogate, which no UTF-8 holds, becomes U+FFFD.
std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count),
                                                              &LocalFree);
    if (!wide)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(win32::Utf8(wide.get()[i]));
    return args;
}

// Text mode would turn the CR LF of generated code into CR CR LF, and stop
// reading a file of firmware at its first Ctrl+Z.
void UseBinaryStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool WriteStandardStream(std::FILE* stream, std::string_view bytes)
{
    const auto asBytes = [&] {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
            return false;
        return std::fflush(stream) == 0;
    };
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return asBytes();  // a file or a pipe
    std::variant<std::string, GbkError> text = std::string(bytes);
    if (!IsValidUtf8(bytes))
        text = GbkToUtf8(bytes);
    if (!std::holds_alternative<std::string>(text))
        return asBytes();
    if (std::fflush(stream) != 0)
        return false;
    const std::wstring wide = win32::Utf16(std::get<std::string>(text));
    // In pieces: older consoles refuse a long write.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(kPiece, wide.size() - at));
        if (!WriteConsoleW(handle, wide.data() + at, count, &written, nullptr) || written == 0) {
            win32::SetErrnoFromLastError();
            return false;
        }
        at += written;
    }
    return true;
}

// fopen would take the name in the ANSI code page. A folder is refused as on
// POSIX, where it opens and its reading fails, rather than with EACCES.
std::FILE* OpenForReading(const std::string& path)
{
    const std::wstring name = win32::Utf16(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return nullptr;
    }
    return _wfopen(name.c_str(), L"rb");
}

}  // namespace quorvel::cli
