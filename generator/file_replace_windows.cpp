// Windows: a temporary file beside the target through the C runtime's file
// descriptors (so that the write seam is the same), _commit, and
// MoveFileExW, which replaces the target in one step. A file has no inode
// here: its identity is its size and its last write time. Permissions,
// owners and links are the file system's own business on Windows and are
// not carried over.
#include "generator/file_replace.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// <windows.h> names a function of its own ReplaceFile.
#undef ReplaceFile

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

FileFailure Failure(std::string_view what, const std::string& path, const std::string& reason)
{
    return {std::string(what) + " " + path + ": " + reason};
}

std::string LastError()
{
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                   sizeof text, nullptr);
    std::string reason(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::variant<std::string, FileFailure> WriteTemporary(const std::string& path, std::string_view bytes,
                                                      const WriteSeam& seam)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(stamp + counter++);
        fd = _wopen(PathOf(temporary).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Failure("cannot create a file beside", path, std::strerror(errno));
    const auto fail = [&](std::string_view what) {
        FileFailure failure = Failure(what, path, std::strerror(errno));
        _close(fd);
        _wunlink(PathOf(temporary).c_str());
        return failure;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - written, 1u << 30);
        const long n = seam.write ? seam.write(fd, bytes.data() + written, chunk)
                                  : static_cast<long>(_write(fd, bytes.data() + written, static_cast<unsigned>(chunk)));
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return fail("cannot write the new");
        }
        written += static_cast<std::size_t>(n);
    }
    if (_commit(fd) != 0)
        return fail("cannot write the new");
    if (_close(fd) != 0) {
        FileFailure failure = Failure("cannot write the new", path, std::strerror(errno));
        _wunlink(PathOf(temporary).c_str());
        return failure;
    }
    return temporary;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    std::error_code error;
    const fs::path p = PathOf(path);
    const auto size = fs::file_size(p, error);
    if (error)
        return std::nullopt;
    const auto time = fs::last_write_time(p, error);
    if (error)
        return std::nullopt;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return FileIdentity{0, 0, static_cast<std::uint64_t>(size), static_cast<std::int64_t>(ns / 1000000000),
                        static_cast<std::int64_t>(ns % 1000000000)};
}

std::variant<FileContent, FileFailure> ReadWholeFile(const std::string& path)
{
    std::error_code error;
    if (fs::is_directory(PathOf(path), error))
        return Failure("cannot read", path, "Is a directory");
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in)
        return Failure("cannot read", path, std::strerror(errno));
    FileContent content;
    content.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return Failure("cannot read", path, std::strerror(errno));
    const auto identity = IdentityOf(path);
    if (!identity)
        return Failure("cannot read", path, "the file went away while it was read");
    content.identity = *identity;
    return content;
}

std::optional<FileFailure> ReplaceFile(const std::string& path, const FileContent& read, std::string_view bytes,
                                       const ReplaceOptions& options, const WriteSeam& seam)
{
    const std::string backupPath = path + "~";
    std::optional<std::string> backup;
    if (options.keepBackup) {
        auto written = WriteTemporary(backupPath, read.bytes, seam);
        if (FileFailure* failure = std::get_if<FileFailure>(&written))
            return std::move(*failure);
        backup = std::get<std::string>(written);
    }
    auto written = WriteTemporary(path, bytes, seam);
    if (FileFailure* failure = std::get_if<FileFailure>(&written)) {
        if (backup)
            _wunlink(PathOf(*backup).c_str());
        return std::move(*failure);
    }
    const std::string temporary = std::get<std::string>(written);
    const auto giveUp = [&](FileFailure failure) {
        _wunlink(PathOf(temporary).c_str());
        if (backup)
            _wunlink(PathOf(*backup).c_str());
        return failure;
    };
    if (seam.beforeReplace)
        seam.beforeReplace();
    if (IdentityOf(path) != read.identity)
        return giveUp({path + " changed on disk since it was read; it is left as it is now"});
    constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (backup && !MoveFileExW(PathOf(*backup).c_str(), PathOf(backupPath).c_str(), kReplace))
        return giveUp(Failure("cannot keep the old file as", backupPath, LastError()));
    backup.reset();
    if (!MoveFileExW(PathOf(temporary).c_str(), PathOf(path).c_str(), kReplace))
        return giveUp(Failure("cannot replace", path, LastError()));
    return std::nullopt;
}

}  // namespace quorvel
