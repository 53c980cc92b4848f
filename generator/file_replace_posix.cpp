// POSIX: mkstemp in the file's folder, fsync, rename, fsync of the folder.
#include "generator/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvel {
namespace {

FileFailure Failure(std::string_view what, const std::string& path)
{
    return {std::string(what) + " " + path + ": " + std::strerror(errno)};
}

FileIdentity IdentityOfStat(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link points to; `path` itself when it is none.
std::string Target(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// A complete temporary copy of `bytes` beside `path`, on the disk, with the
// permissions and, where it may, the owner of the file read.
std::variant<std::string, FileFailure> WriteTemporary(const std::string& path, std::string_view bytes,
                                                      const FileContent& read, const WriteSeam& seam)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Failure("cannot create a file beside", path);
    const auto fail = [&](std::string_view what) {
        FileFailure failure = Failure(what, path);
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure;
    };
    // Only root may give a file away; for anyone else the new file stays theirs.
    [[maybe_unused]] const int owned = ::fchown(fd, static_cast<uid_t>(read.owner), static_cast<gid_t>(read.group));
    if (::fchmod(fd, static_cast<mode_t>(read.mode)) != 0)
        return fail("cannot set the permissions of the new");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const long n = seam.write ? seam.write(fd, bytes.data() + written, bytes.size() - written)
                                  : static_cast<long>(::write(fd, bytes.data() + written, bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return fail("cannot write the new");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail("cannot write the new");
    if (::close(fd) != 0) {
        FileFailure failure = Failure("cannot write the new", path);
        ::unlink(temporary.c_str());
        return failure;
    }
    return temporary;
}

}  // namespace

std::variant<FileContent, FileFailure> ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure("cannot read", path);
    FileContent content;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (errno == 0 || S_ISDIR(st.st_mode))
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        FileFailure failure = Failure("cannot read", path);
        ::close(fd);
        return failure;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            FileFailure failure = Failure("cannot read", path);
            ::close(fd);
            return failure;
        }
        if (n == 0)
            break;
        content.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::fstat(fd, &st);
    ::close(fd);
    content.identity = IdentityOfStat(st);
    content.mode = static_cast<unsigned>(st.st_mode & 07777);
    content.owner = static_cast<std::uint32_t>(st.st_uid);
    content.group = static_cast<std::uint32_t>(st.st_gid);
    return content;
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<FileFailure> ReplaceFile(const std::string& path, const FileContent& read, std::string_view bytes,
                                       const ReplaceOptions& options, const WriteSeam& seam)
{
    const std::string backupPath = path + "~";
    std::optional<std::string> backup;
    if (options.keepBackup) {
        auto written = WriteTemporary(backupPath, read.bytes, read, seam);
        if (FileFailure* failure = std::get_if<FileFailure>(&written))
            return std::move(*failure);
        backup = std::get<std::string>(written);
    }
    const std::string target = Target(path);
    auto written = WriteTemporary(target, bytes, read, seam);
    if (FileFailure* failure = std::get_if<FileFailure>(&written)) {
        if (backup)
            ::unlink(backup->c_str());
        return std::move(*failure);
    }
    const std::string temporary = std::get<std::string>(written);
    const auto giveUp = [&](FileFailure failure) {
        ::unlink(temporary.c_str());
        if (backup)
            ::unlink(backup->c_str());
        return failure;
    };
    if (seam.beforeReplace)
        seam.beforeReplace();
    if (IdentityOf(path) != read.identity)
        return giveUp({path + " changed on disk since it was read; it is left as it is now"});
    if (backup && ::rename(backup->c_str(), backupPath.c_str()) != 0)
        return giveUp(Failure("cannot keep the old file as", backupPath));
    backup.reset();  // in its place now
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return giveUp(Failure("cannot replace", path));
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

}  // namespace quorvel
