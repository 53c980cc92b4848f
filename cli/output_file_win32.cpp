// WriteWholeFile on Windows: a new file beside the target, flushed, then
// moved over it with MoveFileExW. A symbolic link is replaced by the file
// (links are rare there, and only an administrator may make them).
#include "cli/output_file_steps.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "generator/win32_util.h"

namespace quorvel::cli {
namespace {

// Sets errno from Windows' last error; returns false.
bool Failed()
{
    win32::SetErrnoFromLastError();
    return false;
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (Injected(WriteStep::Write))
            return false;
        DWORD n = 0;
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        if (!WriteFile(file, bytes.data(), chunk, &n, nullptr))
            return Failed();
        bytes.remove_prefix(n);
    }
    return true;
}

// A name beside `target` that no file has yet, created for writing.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temporary)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + L"." + win32::Utf16(std::to_string(random() % 1000000u));
        const HANDLE file =
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes)
{
    const std::wstring target = win32::Utf16(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;  // what the move would say less plainly
        return Reason();
    }

    std::wstring temporary;
    if (Injected(WriteStep::Create))
        return Reason();
    const HANDLE file = CreateTemporary(target, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        Failed();
        return Reason();
    }
    const bool written = WriteAll(file, bytes) && !Injected(WriteStep::Sync) && (FlushFileBuffers(file) || Failed());
    const int writeError = errno;
    const bool closed = CloseHandle(file) || Failed();
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        DeleteFileW(temporary.c_str());
        errno = error;
        return Reason();
    }
    if (Injected(WriteStep::Rename) ||
        !(MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
          Failed())) {
        const int error = errno;
        DeleteFileW(temporary.c_str());
        errno = error;
        return Reason();
    }
    return std::nullopt;
}

}  // namespace quorvel::cli
