// Files written whole on Windows: the temporary open to no one else while
// its writer lives (so that no other writer's clean-up can remove it),
// FlushFileBuffers, and a rename through the open handle that replaces the
// target in one step. A file's identity is its volume, its index, its size
// and its last write time. Permissions, owners and links are the file
// system's own business here and are not carried over: a link is replaced by
// the file. A device or a pipe (`-o NUL`, `-o CON`, `\\.\pipe\NAME`) is
// written into.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "generator/atomic_file.h"
#include "generator/atomic_file_steps.h"
#include "generator/win32_util.h"

namespace quorvel {
namespace {

using atomic_file::Injected;

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE; }
    // False with errno set when the close failed.
    bool Close()
    {
        const bool closed = m_handle == INVALID_HANDLE_VALUE || CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        if (!closed)
            win32::SetErrnoFromLastError();
        return closed;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// errno from Windows' last error; returns false.
bool Failed()
{
    win32::SetErrnoFromLastError();
    return false;
}

FileIdentity IdentityOfHandle(const BY_HANDLE_FILE_INFORMATION& info)
{
    const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
            (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow, static_cast<std::int64_t>(ticks / 10000000),
            static_cast<std::int64_t>(ticks % 10000000) * 100};
}

// The folder and the name of `path`, either slash separating them.
std::pair<std::wstring, std::wstring> Split(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {L".", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::wstring Beside(const std::wstring& folder, const std::wstring& name)
{
    return folder == L"." ? name : folder + name;
}

// Removes the temporaries of `prefix` whose writers have gone: a living
// writer keeps its temporary open to no one else, so that it cannot be
// deleted.
void RemoveAbandoned(const std::wstring& folder, const std::string& prefix)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Beside(folder, win32::Utf16(prefix) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> candidates;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            atomic_file::IsTemporaryOf(win32::Utf8(found.cFileName), prefix))
            candidates.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : candidates)
        DeleteFileW(Beside(folder, name).c_str());
}

struct Temporary {
    Handle file;
    std::wstring path;
};

// A new temporary of `prefix`, open for writing and for its rename; 0 or
// the errno of the failure.
int OpenTemporary(const std::wstring& folder, const std::string& prefix, Temporary& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = Beside(folder, win32::Utf16(atomic_file::RandomName(prefix)));
        Handle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
        if (file) {
            temporary = {std::move(file), std::move(path)};
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            Failed();
            return errno;
        }
    }
    return EEXIST;
}

void Discard(Temporary& temporary)
{
    if (!temporary.file)
        return;
    temporary.file.Close();
    DeleteFileW(temporary.path.c_str());
}

bool WriteAll(HANDLE file, std::string_view bytes, const WriteSeam& seam)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD n = 0;
        if (Injected(seam, FileStep::Write)) {
            // A disk that fills up midway: half of it goes out first.
            const int error = errno;
            WriteFile(file, bytes.data(), chunk / 2, &n, nullptr);
            errno = error;
            return false;
        }
        if (!WriteFile(file, bytes.data(), chunk, &n, nullptr))
            return Failed();
        bytes.remove_prefix(n);
    }
    return true;
}

std::optional<FileFailure> WriteTemporary(const std::wstring& folder, const std::string& prefix, std::string_view bytes,
                                          const WriteSeam& seam, const std::string& path, Temporary& temporary)
{
    const auto failed = [&](FileStep step) { return FileFailure{step, errno, path}; };
    if (Injected(seam, FileStep::Create))
        return failed(FileStep::Create);
    if (const int error = OpenTemporary(folder, prefix, temporary))
        return FileFailure{FileStep::Create, error, path};
    std::optional<FileFailure> failure;
    if (!WriteAll(temporary.file.get(), bytes, seam))
        failure = failed(FileStep::Write);
    else if (Injected(seam, FileStep::Sync) || !(FlushFileBuffers(temporary.file.get()) || Failed()))
        failure = failed(FileStep::Sync);
    if (failure)
        Discard(temporary);
    return failure;
}

// Renames the open temporary over `target`; false with errno set.
bool RenameOver(Temporary& temporary, const std::wstring& target)
{
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.c_str(), target.size() * sizeof(wchar_t));
    if (!SetFileInformationByHandle(temporary.file.get(), FileRenameInfo, rename, static_cast<DWORD>(bytes)))
        return Failed();
    temporary.path = target;
    return temporary.file.Close();
}

// The full path of `path`, as a rename through a handle wants it.
std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length);
    return full;
}

// Whether the full path `target` is in the device namespace, as the full
// paths of NUL, CON, COM1 and of named pipes are.
bool IsDevice(const std::wstring& target) { return target.rfind(L"\\\\.\\", 0) == 0; }

// A device or a pipe has no bytes to keep and cannot be replaced: the bytes
// are written into it.
std::optional<FileFailure> WriteInto(const std::wstring& target, const std::string& path, std::string_view bytes,
                                     const WriteSeam& seam)
{
    if (Injected(seam, FileStep::Create))
        return FileFailure{FileStep::Create, errno, path};
    const Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        Failed();
        return FileFailure{FileStep::Create, errno, path};
    }
    if (!WriteAll(file.get(), bytes, seam))
        return FileFailure{FileStep::Write, errno, path};
    return std::nullopt;
}

// The copies of one write: the file `target` (a full path) and its backup
// `target~`, both in the target's folder.
class Win32Steps final : public atomic_file::WriteSteps {
public:
    Win32Steps(const std::wstring& target, const WriteSeam& seam) : m_seam(seam)
    {
        std::tie(m_folder, m_file.name) = Split(target);
        m_file.target = target;
        m_backup.name = m_file.name + L"~";
        m_backup.target = target + L"~";
        for (Slot* slot : {&m_file, &m_backup})
            slot->prefix = atomic_file::TemporaryPrefix(win32::Utf8(slot->name.c_str()));
    }

    std::optional<FileFailure> WriteTemporary(atomic_file::Copy copy, std::string_view bytes,
                                              const std::string& path) override
    {
        Slot& slot = At(copy);
        RemoveAbandoned(m_folder, slot.prefix);
        return quorvel::WriteTemporary(m_folder, slot.prefix, bytes, m_seam, path, slot.temporary);
    }
    void Discard(atomic_file::Copy copy) override { quorvel::Discard(At(copy).temporary); }
    bool Place(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        return RenameOver(slot.temporary, slot.target);
    }
    void Unplace(atomic_file::Copy copy) override { DeleteFileW(At(copy).target.c_str()); }
    int SetAside(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring aside = Beside(m_folder, win32::Utf16(atomic_file::RandomName(slot.prefix)));
            if (MoveFileExW(slot.target.c_str(), aside.c_str(), 0)) {
                slot.aside = std::move(aside);
                return 0;
            }
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                return 0;
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
                Failed();
                return errno;
            }
        }
        return EEXIST;
    }
    bool PutBack(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        if (slot.aside.empty() || !MoveFileExW(slot.aside.c_str(), slot.target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return false;
        slot.aside.clear();
        return true;
    }
    void DropAside(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        if (!slot.aside.empty())
            DeleteFileW(slot.aside.c_str());
        slot.aside.clear();
    }

private:
    struct Slot {
        std::wstring name;
        std::wstring target;
        std::string prefix;  // of its temporaries
        Temporary temporary;
        std::wstring aside;  // what SetAside() hid, while it is hidden
    };
    Slot& At(atomic_file::Copy copy) { return copy == atomic_file::Copy::File ? m_file : m_backup; }

    const WriteSeam& m_seam;
    std::wstring m_folder;
    Slot m_file;
    Slot m_backup;
};

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    const Handle file(CreateFileW(win32::Utf16(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return IdentityOfHandle(info);
}

std::variant<FileContent, FileFailure> ReadWholeFile(const std::string& path)
{
    const auto failed = [&path] { return FileFailure{FileStep::Read, errno, path}; };
    const std::wstring name = win32::Utf16(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return failed();
    }
    const Handle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        Failed();
        return failed();
    }
    // A device (NUL, CON) or a pipe is no file to read whole: ReadFile of
    // either would wait for input, or give nothing, where a file is meant.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        errno = EINVAL;
        return failed();
    }
    FileContent content;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
            Failed();
            return failed();
        }
        if (n == 0)
            break;
        content.bytes.append(buffer, n);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) {
        Failed();
        return failed();
    }
    content.identity = IdentityOfHandle(info);
    return content;
}

std::optional<FileFailure> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               const WriteOptions& options, const WriteSeam& seam)
{
    const std::wstring target = FullPath(win32::Utf16(path));
    if (IsDevice(target) && !options.read)
        return WriteInto(target, path, bytes, seam);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileFailure{FileStep::Create, EISDIR, path};  // what the rename would say less plainly
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return FileFailure{FileStep::Replace, EACCES, path};
    Win32Steps steps(target, seam);
    return atomic_file::WriteInSteps(steps, path, bytes, options, seam);
}

}  // namespace quorvel
