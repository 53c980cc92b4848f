// Files written whole on POSIX: the temporary unnamed while it is written
// where Linux allows it (O_TMPFILE), locked by its writer (flock) while the
// writer lives, fsync of the file and of its folder, renameat over the
// target; a later write removes the temporaries whose writers have gone.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>
#include <variant>
#include <vector>

#include "generator/atomic_file.h"
#include "generator/atomic_file_steps.h"

namespace quorvel {
namespace {

using atomic_file::Injected;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

FileIdentity IdentityOfStat(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// Where the bytes go: the file a symbolic link points to, so that the link
// stays a link, also where that file is not there yet (it is made, as
// writing through the link would make it); `path` itself when it is no
// link. A chain of links is followed to its end; a loop is ELOOP.
std::variant<std::string, int> Target(const std::string& path)
{
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return target;
        std::string points(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), points.data(), points.size());
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) >= points.size())
            return ENAMETOOLONG;  // the link changed while it was read
        points.resize(static_cast<std::size_t>(n));
        if (!points.empty() && points.front() == '/') {
            target = std::move(points);
        } else {
            const std::size_t slash = target.rfind('/');
            target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + points;
        }
    }
    return ELOOP;
}

// The folder and the name of `path`.
std::pair<std::string, std::string> Split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// `name` in the folder is the file open as `fd`.
bool Names(int folder, const std::string& name, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Removes the temporaries of `prefix` whose writers have gone: their lock is
// free. One whose writer still works is left to it.
void RemoveAbandoned(int folder, const std::string& prefix)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing)) {
        if (atomic_file::IsTemporaryOf(entry->d_name, prefix))
            candidates.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& name : candidates) {
        const Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;  // its writer is at work
        if (Names(folder, name, fd.get()))
            ::unlinkat(folder, name.c_str(), 0);
    }
}

// The unnamed file open as `fd`, for linkat() to give it a name.
std::string Unnamed(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

struct Temporary {
    Descriptor fd;
    std::string name;  // empty while it has none
};

// Opens a locked temporary in the folder; 0 or the errno of the failure.
int OpenTemporary(int folder, const std::string& prefix, bool allowUnnamed, Temporary& temporary)
{
#ifdef O_TMPFILE
    // An unnamed file can only be named again through /proc (see Unnamed()).
    static const bool procfs = ::access("/proc/self/fd", F_OK) == 0;
    const bool tryUnnamed = allowUnnamed && procfs;
    Descriptor unnamed(tryUnnamed ? ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1);
    if (unnamed) {
        ::flock(unnamed.get(), LOCK_EX);
        temporary = {std::move(unnamed), {}};
        return 0;
    }
    // Only a file system (or kernel) without unnamed files, or no /proc,
    // falls back to a name.
    if (tryUnnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
#else
    (void)allowUnnamed;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = atomic_file::RandomName(prefix);
        Descriptor named(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!named) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        ::flock(named.get(), LOCK_EX);
        // A remover that came between the open and the lock took the name.
        if (Names(folder, name, named.get())) {
            temporary = {std::move(named), std::move(name)};
            return 0;
        }
    }
    return EEXIST;
}

// Gives the unnamed temporary a name of `prefix`; 0 or the errno.
int Name(int folder, const std::string& prefix, Temporary& temporary)
{
    if (!temporary.name.empty())
        return 0;
    const std::string self = Unnamed(temporary.fd.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = atomic_file::RandomName(prefix);
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = std::move(name);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void Discard(int folder, const Temporary& temporary)
{
    if (!temporary.name.empty())
        ::unlinkat(folder, temporary.name.c_str(), 0);
}

bool WriteAll(int fd, std::string_view bytes, const WriteSeam& seam)
{
    while (!bytes.empty()) {
        if (Injected(seam, FileStep::Write)) {
            // A disk that fills up midway: half of it goes out first.
            const int error = errno;
            [[maybe_unused]] const ssize_t half = ::write(fd, bytes.data(), bytes.size() / 2);
            errno = error;
            return false;
        }
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What the file being replaced gives the new one.
struct Old {
    bool exists = false;
    struct stat st {};
};

// A complete temporary copy of `bytes` in the folder, on the disk, with the
// old file's permissions and, where it may, its owner. Its failures are
// those of `path`.
std::optional<FileFailure> WriteTemporary(int folder, const std::string& prefix, std::string_view bytes, const Old& old,
                                          const WriteSeam& seam, const std::string& path, Temporary& temporary)
{
    const auto failed = [&](FileStep step) { return FileFailure{step, errno, path}; };
    if (Injected(seam, FileStep::Create))
        return failed(FileStep::Create);
    if (const int error = OpenTemporary(folder, prefix, !seam.namedTemporary, temporary))
        return FileFailure{FileStep::Create, error, path};
    std::optional<FileFailure> failure;
    if (old.exists) {
        // Owner first: changing it may clear set-ID bits the mode then
        // restores. Where the old owner is not this process's to give, the
        // file becomes this process's, as an editor's saving makes it.
        [[maybe_unused]] const int owned = ::fchown(temporary.fd.get(), old.st.st_uid, old.st.st_gid);
        if (Injected(seam, FileStep::Mode) || ::fchmod(temporary.fd.get(), old.st.st_mode & 07777) != 0)
            failure = failed(FileStep::Mode);
    }
    if (!failure && !WriteAll(temporary.fd.get(), bytes, seam))
        failure = failed(FileStep::Write);
    if (!failure && (Injected(seam, FileStep::Sync) || ::fsync(temporary.fd.get()) != 0))
        failure = failed(FileStep::Sync);
    if (failure)
        Discard(folder, temporary);
    return failure;
}

// While it lives, a write into a pipe whose reader has gone fails with
// EPIPE, as any other failure, instead of ending the program with SIGPIPE
// (the window would lose all it holds). Only this thread's signal is held
// back, and one it raised is taken before the mask is put back.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        m_pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        m_held = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old) == 0;
    }
    ~PipeSignalHeld()
    {
        if (!m_held)
            return;
        sigset_t pending;
        if (!m_pendingBefore && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec none{};
            while (sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_pendingBefore = false;
    bool m_held = false;
};

// A pipe, a terminal or a device (`-o /dev/stdout`) has no bytes to keep and
// cannot be replaced: a file renamed over it would take its place in the
// folder. The bytes are written into it.
std::optional<FileFailure> WriteInto(const std::string& path, const std::string& target, std::string_view bytes,
                                     bool waitForReader, const WriteSeam& seam)
{
    if (Injected(seam, FileStep::Create))
        return FileFailure{FileStep::Create, errno, path};
    // Without waiting, a pipe that no one reads refuses the open (ENXIO);
    // once open, the writing waits for the reader as it would anyway.
    const Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (waitForReader ? 0 : O_NONBLOCK)));
    if (!fd)
        return FileFailure{FileStep::Create, errno, path};
    if (!waitForReader) {
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            return FileFailure{FileStep::Create, errno, path};
    }
    const PipeSignalHeld held;
    if (!WriteAll(fd.get(), bytes, seam))
        return FileFailure{FileStep::Write, errno, path};
    return std::nullopt;
}

// The copies of one write: the file `name` in `folder`, and its backup,
// at the path WriteInSteps names it by (`path~` beside the path as named:
// beside a link, not beside the file it points to).
class PosixSteps final : public atomic_file::WriteSteps {
public:
    PosixSteps(Descriptor folder, std::string name, const Old& old, const WriteSeam& seam) : m_old(old), m_seam(seam)
    {
        m_file.folder = std::move(folder);
        m_file.prefix = atomic_file::TemporaryPrefix(name);
        m_file.name = std::move(name);
    }

    std::optional<FileFailure> WriteTemporary(atomic_file::Copy copy, std::string_view bytes,
                                              const std::string& path) override
    {
        Slot& slot = At(copy);
        if (copy == atomic_file::Copy::Backup) {
            auto [folderPath, name] = Split(path);
            slot.folder = Descriptor(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!slot.folder)
                return FileFailure{FileStep::Create, errno, path};
            slot.name = std::move(name);
            slot.prefix = atomic_file::TemporaryPrefix(slot.name);
        }
        RemoveAbandoned(slot.folder.get(), slot.prefix);
        return quorvel::WriteTemporary(slot.folder.get(), slot.prefix, bytes, m_old, m_seam, path, slot.temporary);
    }
    void Discard(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        quorvel::Discard(slot.folder.get(), slot.temporary);
        slot.temporary.name.clear();
    }
    bool PlacesNewFileInOneStep() const override { return m_file.temporary.name.empty() && !m_old.exists; }
    int PlaceNewFile() override
    {
        if (::linkat(AT_FDCWD, Unnamed(m_file.temporary.fd.get()).c_str(), m_file.folder.get(), m_file.name.c_str(),
                     AT_SYMLINK_FOLLOW) != 0)
            return errno;
        ::fsync(m_file.folder.get());  // the new name reaches the disk with the folder
        return 0;
    }
    int MakeRenamable(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        return Name(slot.folder.get(), slot.prefix, slot.temporary);
    }
    bool Place(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        if (::renameat(slot.folder.get(), slot.temporary.name.c_str(), slot.folder.get(), slot.name.c_str()) != 0)
            return false;
        slot.temporary.name.clear();  // in its place now
        return true;
    }
    void Unplace(atomic_file::Copy copy) override
    {
        const Slot& slot = At(copy);
        ::unlinkat(slot.folder.get(), slot.name.c_str(), 0);
    }
    int SetAside(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        struct stat st {};
        if (::fstatat(slot.folder.get(), slot.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errno;
        // Locked as a temporary is, so that another write's clean-up does
        // not take it for an abandoned one while it bears such a name.
        if (S_ISREG(st.st_mode)) {
            slot.asideLock = Descriptor(
                ::openat(slot.folder.get(), slot.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (slot.asideLock)
                ::flock(slot.asideLock.get(), LOCK_EX);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = atomic_file::RandomName(slot.prefix);
            struct stat taken {};
            if (::fstatat(slot.folder.get(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            if (::renameat(slot.folder.get(), slot.name.c_str(), slot.folder.get(), name.c_str()) != 0) {
                slot.asideLock = Descriptor();
                return errno;
            }
            slot.aside = std::move(name);
            return 0;
        }
        slot.asideLock = Descriptor();
        return EEXIST;
    }
    bool PutBack(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        if (slot.aside.empty())
            return false;
        if (::renameat(slot.folder.get(), slot.aside.c_str(), slot.folder.get(), slot.name.c_str()) != 0)
            return false;
        slot.aside.clear();
        slot.asideLock = Descriptor();
        return true;
    }
    void DropAside(atomic_file::Copy copy) override
    {
        Slot& slot = At(copy);
        if (!slot.aside.empty())
            ::unlinkat(slot.folder.get(), slot.aside.c_str(), 0);
        slot.aside.clear();
        slot.asideLock = Descriptor();
    }
    // The renames reach the disk with the folders. The files are in place by
    // now, so a folder that cannot be synced changes nothing that could be
    // reported as a failure.
    void Placed() override
    {
        ::fsync(m_file.folder.get());
        if (m_backup.folder)
            ::fsync(m_backup.folder.get());
    }

private:
    struct Slot {
        Descriptor folder;
        std::string name;
        std::string prefix;
        Temporary temporary;
        std::string aside;      // what SetAside() hid, while it is hidden
        Descriptor asideLock;
    };
    Slot& At(atomic_file::Copy copy) { return copy == atomic_file::Copy::File ? m_file : m_backup; }
    const Slot& At(atomic_file::Copy copy) const { return copy == atomic_file::Copy::File ? m_file : m_backup; }

    const Old& m_old;
    const WriteSeam& m_seam;
    Slot m_file;
    Slot m_backup;
};

}  // namespace

std::variant<FileContent, FileFailure> ReadWholeFile(const std::string& path)
{
    const auto failed = [&path] { return FileFailure{FileStep::Read, errno, path}; };
    // Opened without waiting: a named pipe would hold the open until some
    // other program writes into it, and it is refused below all the same.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return failed();
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failed();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return failed();
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed();
    FileContent content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed();
        if (n == 0)
            break;
        content.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (::fstat(fd.get(), &st) != 0)
        return failed();
    content.identity = IdentityOfStat(st);
    return content;
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<FileFailure> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               const WriteOptions& options, const WriteSeam& seam)
{
    const std::variant<std::string, int> target = Target(path);
    if (const int* error = std::get_if<int>(&target))
        return FileFailure{FileStep::Create, *error, path};
    const auto [folderPath, name] = Split(std::get<std::string>(target));
    if (name.empty())
        return FileFailure{FileStep::Create, EISDIR, path};  // "dir/": a folder's name, not a file's
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return FileFailure{FileStep::Create, errno, path};
    Old old;
    old.exists = ::fstatat(folder.get(), name.c_str(), &old.st, 0) == 0;
    if (old.exists && S_ISDIR(old.st.st_mode))
        return FileFailure{FileStep::Create, EISDIR, path};  // what the rename would say less plainly
    if (old.exists && !S_ISREG(old.st.st_mode) && !options.read)
        return WriteInto(path, folderPath + '/' + name, bytes, options.waitForReader, seam);
    old.exists = old.exists && S_ISREG(old.st.st_mode);
    // The rename needs only the folder's permission; the file's own decides.
    if (old.exists && ((old.st.st_mode & 0222) == 0 ||
                       (::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)))
        return FileFailure{FileStep::Replace, EACCES, path};
    PosixSteps steps(std::move(folder), name, old, seam);
    return atomic_file::WriteInSteps(steps, path, bytes, options, seam);
}

}  // namespace quorvel
