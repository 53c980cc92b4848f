// Reading a file whole, and replacing it atomically: the new bytes go to a
// temporary file in the same folder, reach the disk, and take the file's
// place in one rename, so that a reader sees the old file or the new one,
// never part of either. On any failure the file is left as it was, its
// modification time included, and no temporary file is left behind (a
// process killed before the rename leaves its `FILE.XXXXXX`).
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
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileContent {
    std::string bytes;
    FileIdentity identity;
    unsigned mode = 0644;  // its permission bits, which the new file keeps
    // Its owner, which the new file keeps where this process may give it.
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// Why a file could not be read or written, as the C library says it.
struct FileFailure {
    std::string reason;
};

std::variant<FileContent, FileFailure> ReadWholeFile(const std::string& path);

// The identity of what `path` names now; none when it names nothing.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Where tests put faults in: a write that fails (a full disk), or a change
// of the file between its reading and its replacement.
struct WriteSeam {
    // Writes like POSIX write(2): the bytes written, or -1 with errno set.
    std::function<long(int fd, const char* data, std::size_t size)> write;
    // Called once the new bytes are on the disk, just before the file is
    // checked and replaced.
    std::function<void()> beforeReplace;
};

struct ReplaceOptions {
    // The old bytes are kept beside it as `path~` (replacing an older one).
    bool keepBackup = false;
};

// Replaces the file `path` that was read as `read` by `bytes`. Refuses,
// leaving everything as it was, when the file is no longer the one read.
// Where `path` is a symbolic link, the file it points to is replaced and
// the link stays; the backup is `path~` beside the link.
std::optional<FileFailure> ReplaceFile(const std::string& path, const FileContent& read, std::string_view bytes,
                                       const ReplaceOptions& options = {}, const WriteSeam& seam = {});

}  // namespace quorvel
