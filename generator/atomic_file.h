// Files read whole and written whole or not at all, for every writer of the
// program: quorvel-gen's -o FILE and update, the window's write-back of a
// firmware file and the header viewer's save.
//
// The new bytes go to a temporary file in the target's folder, reach the
// disk, and take the target's place in one rename, so that a reader sees the
// old file or the new one, never part of either. On any failure the target
// is left as it was, its modification time included, and the temporary is
// gone. A replaced file keeps its permission bits and, where this process
// may give it, its owner; a new one gets what a newly created file gets. A
// file that may not be written is not replaced, although its folder would
// allow the rename: one that no one may write (the read-only attribute on
// Windows), or, on POSIX, that this user may not. The write is refused with
// EACCES, as writing into the file would be, and the file is left as it is.
// Where the target is a symbolic link, the file it points to is written and
// the link stays; a link to a file not there yet makes that file, and a loop
// of links is refused (ELOOP). A pipe, a terminal or a device (`-o /dev/stdout`, or
// `-o NUL` on Windows) cannot be replaced: the bytes are written into it.
//
// What a kill (a crash, SIGKILL, a power cut) can leave beside the target:
// - POSIX: while it is written the temporary has no name where the file
//   system allows it (Linux' O_TMPFILE). A new file comes into place in one
//   link; to replace one, the complete temporary becomes the hidden
//   ".NAME.quorvel-XXXXXX" and at once renames over the target, and a kill
//   between the two leaves that complete copy. Where unnamed files are not
//   to be had, the temporary bears that name from the start, and a kill
//   while it is written leaves it incomplete.
// - Windows: the temporary bears that name from the start.
// A kill just before the file's rename, with a backup kept, also leaves an
// older `path~` under such a hidden name, beside the new `path~`.
// Either way the next write of a file of that name in that folder removes
// it, with every other of ours whose writer has gone: a writer keeps its
// temporary locked (POSIX) or open to no one else (Windows) as long as it
// lives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

// Which file a path named when it was read: a file replaced, or changed in
// place, since then has another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // the file's index on Windows
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileContent {
    std::string bytes;
    FileIdentity identity;
};

// The step of a read or a write that failed.
enum class FileStep {
    Read,     // the file could not be read
    Create,   // no temporary file could be made beside it
    Mode,     // the temporary could not be given the file's permissions
    Write,    // the bytes did not all reach the temporary
    Sync,     // the temporary did not reach the disk
    Changed,  // the file is no longer the one read (error is 0)
    Backup,   // the old bytes could not be kept as FILE~
    Replace,  // the temporary could not take the file's place
};

struct FileFailure {
    FileStep step;
    int error = 0;     // the C library's word for the system's error (errno)
    std::string path;  // the file as the caller named it; FILE~ for Backup
};

// The C library's words for `error`: "No space left on device".
std::string SystemReason(int error);

// The failure as a sentence: "cannot write the new main.c: No space left on
// device", "main.c changed on disk since it was read; it is left as it is now".
std::string Describe(const FileFailure& failure);

std::variant<FileContent, FileFailure> ReadWholeFile(const std::string& path);

// The identity of what `path` names now; none when it names nothing.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// What `path` names now, beside the file `read` from it: that file with its
// bytes, another file or the same with other bytes (or one that cannot be
// read), or nothing. A change in place that keeps the size and the
// modification time (a tool that puts the time back, a file system that
// counts in seconds or two) leaves the identity as it was: the bytes tell.
enum class OnDisk { AsRead, Changed, Gone };
OnDisk SinceRead(const std::string& path, const FileContent& read);

// Where tests put faults in.
struct WriteSeam {
    // The error a step is to fail with, as the system would fail it, or 0 to
    // let it run. Asked before each of the step's system calls (Write: before
    // each write, which then writes half of its bytes first, as a disk that
    // fills up midway).
    std::function<int(FileStep step)> fail;
    // Called once the new bytes are on the disk, just before the file is
    // checked and replaced: tests change the file there, or hold a write.
    std::function<void()> beforeReplace;
    // The temporary bears its name from the start, as where the file system
    // has no unnamed files.
    bool namedTemporary = false;
};

struct WriteOptions {
    // The file as it was read: the write is refused, leaving everything as
    // it is, when the path names another file, or the file changed, since.
    const FileContent* read = nullptr;
    // With `read`: its bytes are kept beside the file as `path~`, in the
    // same way, just before the file is replaced. An older `path~` goes
    // under a hidden name of its temporaries first, and is removed once the
    // file is in place; where the file's own replacement fails, it is put
    // back as it was.
    bool keepBackup = false;
    // A named pipe that no program reads yet: waited for, as a shell's
    // redirection waits (quorvel-gen -o), or refused at once with ENXIO
    // (the window, which must not hang).
    bool waitForReader = true;
};

// Writes `bytes` as the file `path`, whole or not at all (see above).
std::optional<FileFailure> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               const WriteOptions& options = {}, const WriteSeam& seam = {});

}  // namespace quorvel
