// WriteWholeFile on a POSIX system: mkstemp, fsync and rename.
#include "cli/output_file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvel::cli {
namespace {

// Where the bytes go: the file a symbolic link points to, so that the link
// stays a link; `path` itself when it is no link or points nowhere yet.
std::string Target(const std::string& path)
{
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a file created now gets: 0666 less the umask.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (Injected(WriteStep::Write))
            return false;
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes)
{
    const std::string target = Target(path);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;  // what rename would say less plainly
        return Reason();
    }
    const bool replacing = exists && S_ISREG(old.st_mode);

    std::string temporary = target + ".XXXXXX";
    const int fd = Injected(WriteStep::Create) ? -1 : mkstemp(temporary.data());
    if (fd < 0)
        return Reason();

    // mkstemp gives 0600; the file is to look as any other written here.
    // Owner first: changing it may clear set-ID bits the mode then restores.
    // Where the old owner is not this process's to give, the file becomes
    // this process's, as an editor's saving makes it.
    if (replacing) {
        [[maybe_unused]] const int owned = fchown(fd, old.st_uid, old.st_gid);
    }
    const bool written = fchmod(fd, replacing ? old.st_mode & 07777 : NewFileMode()) == 0 && WriteAll(fd, bytes) &&
                         !Injected(WriteStep::Sync) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        errno = error;
        return Reason();
    }
    if (Injected(WriteStep::Rename) || rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return Reason();
    }
    // The rename itself reaches the disk with the folder. The file is in
    // place by now, so a folder that cannot be synced changes nothing that
    // could be reported as a failure.
    const int folder = open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return std::nullopt;
}

}  // namespace quorvel::cli
