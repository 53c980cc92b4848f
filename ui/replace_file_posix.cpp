// Replacing a file with POSIX calls: the temporary unnamed while it is
// written where Linux allows it, locked by its writer while the writer
// lives, and removed by a later replacement once its writer has gone.
#include "ui/replace_file.h"

#include <cerrno>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace quorvel::ui {
namespace {

constexpr std::string_view kMarker = ".quorvel-";
constexpr qsizetype kRandomLength = 6;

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

// The temporaries of `name` are ".NAME.quorvel-" and six letters or digits.
QByteArray TemporaryPrefix(const QByteArray& name)
{
    return '.' + name + QByteArray(kMarker.data(), static_cast<qsizetype>(kMarker.size()));
}

QByteArray RandomName(const QByteArray& prefix)
{
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = prefix;
    for (qsizetype i = 0; i < kRandomLength; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(static_cast<int>(kLetters.size()))];
    return name;
}

// `name` in the folder is the file open as `fd`.
bool Names(int folder, const QByteArray& name, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Removes the temporaries of `prefix` whose writers have gone: their lock is
// free. One whose writer still works is left to it.
void RemoveAbandoned(int folder, const QByteArray& prefix)
{
    DIR* listing = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
            continue;
        const Descriptor fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;  // its writer is at work
        if (Names(folder, name, fd.get()))
            ::unlinkat(folder, name.constData(), 0);
    }
    ::closedir(listing);
}

// The unnamed file open as `fd`, for linkat() to give it a name.
QByteArray Unnamed(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

struct Temporary {
    Descriptor fd;
    QByteArray name;  // empty while it has none
};

// Opens a locked temporary in the folder; 0 or the errno of the failure.
int OpenTemporary(int folder, const QByteArray& prefix, bool allowUnnamed, Temporary& temporary)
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
        QByteArray name = RandomName(prefix);
        Descriptor named(::openat(folder, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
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
int Name(int folder, const QByteArray& prefix, Temporary& temporary)
{
    const QByteArray self = Unnamed(temporary.fd.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = RandomName(prefix);
        if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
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
    if (!temporary.name.isEmpty())
        ::unlinkat(folder, temporary.name.constData(), 0);
}

}  // namespace

QString ReplaceFile(const Replacement& replacement)
{
    QFileInfo target(replacement.path);
    if (target.isSymLink() && !target.canonicalFilePath().isEmpty())
        target = QFileInfo(target.canonicalFilePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    const Descriptor folder(
        ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return qt_error_string(errno);
    const QByteArray prefix = TemporaryPrefix(name);
    RemoveAbandoned(folder.get(), prefix);

    Temporary temporary;
    if (const int error = OpenTemporary(folder.get(), prefix, replacement.unnamed, temporary))
        return qt_error_string(error);

    QString failure;
    {
        QFile file;
        if (!file.open(temporary.fd.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            failure = file.errorString();
        else
            failure = replacement.write(file, replacement.bytes);
        errno = 0;
        if (failure.isEmpty() && !file.flush()) {
            // QFile's own reason for a failed flush reads "Unknown error".
            const int error = errno;
            failure = error != 0 ? qt_error_string(error) : file.errorString();
        }
    }
    struct stat old {};
    const bool replacing = ::fstatat(folder.get(), name.constData(), &old, 0) == 0;
    if (failure.isEmpty()) {
        if (replacing && S_ISREG(old.st_mode))
            ::fchmod(temporary.fd.get(), old.st_mode & 07777);  // best effort, as a copy would
        if (::fsync(temporary.fd.get()) != 0)
            failure = qt_error_string(errno);
    }
    if (!failure.isEmpty()) {
        Discard(folder.get(), temporary);
        return failure;
    }

    if (temporary.name.isEmpty()) {
        // A file that is not there yet comes in one link, with no name between.
        if (!replacing) {
            if (::linkat(AT_FDCWD, Unnamed(temporary.fd.get()).constData(), folder.get(), name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                ::fsync(folder.get());  // the new name reaches the disk with the folder
                return {};
            }
            if (errno != EEXIST)
                return qt_error_string(errno);
        }
        if (const int error = Name(folder.get(), prefix, temporary))
            return qt_error_string(error);
    }
    if (replacement.beforeReplace)
        replacement.beforeReplace();
    if (::renameat(folder.get(), temporary.name.constData(), folder.get(), name.constData()) != 0) {
        const int error = errno;
        Discard(folder.get(), temporary);
        return qt_error_string(error);
    }
    ::fsync(folder.get());  // the rename reaches the disk with the folder
    return {};
}

}  // namespace quorvel::ui
