#include "cli/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>
#include <memory>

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
