// What atomic_file_posix.cpp and atomic_file_win32.cpp share: the order of a
// write's steps, the names of the temporaries, and the faults a test asks of
// a step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "generator/atomic_file.h"

namespace quorvel::atomic_file {

// The temporaries of the file `name` are ".NAME.quorvel-" and this many
// letters or digits (NAME cut short where the whole would be longer than a
// name may be).
inline constexpr std::size_t kRandomLength = 6;
std::string TemporaryPrefix(std::string_view name);
// `prefix` and kRandomLength random letters or digits.
std::string RandomName(std::string_view prefix);
// Whether `candidate` is a name of `prefix`'s temporaries.
bool IsTemporaryOf(std::string_view candidate, std::string_view prefix);

// Whether the test asked for `step` to fail; sets errno as the system would.
bool Injected(const WriteSeam& seam, FileStep step);

// The two files a write may put in place: the file itself and, with
// WriteOptions::keepBackup, its old bytes as FILE~.
enum class Copy { File, Backup };

// One platform's system calls for the files of one write; WriteInSteps
// calls them in their order. Each failure leaves errno, or returns it.
class WriteSteps {
public:
    virtual ~WriteSteps() = default;
    // Removes the copy's abandoned temporaries, then writes a complete
    // temporary of `bytes` beside it, on the disk, with what the file being
    // replaced gives the new one. A failure names `path` and leaves no
    // temporary.
    virtual std::optional<FileFailure> WriteTemporary(Copy copy, std::string_view bytes, const std::string& path) = 0;
    // Removes the copy's temporary, if it is still there and not in place.
    virtual void Discard(Copy copy) = 0;
    // Whether the file, not there yet, can come into place in one step with
    // no name between (an unnamed temporary linked in).
    virtual bool PlacesNewFileInOneStep() const { return false; }
    // That step: 0, EEXIST where another program made the file meanwhile, or
    // the errno of another failure.
    virtual int PlaceNewFile() { return 0; }
    // Makes the copy's temporary one that can be renamed (gives an unnamed
    // one a name); 0 or the errno of the failure.
    virtual int MakeRenamable(Copy) { return 0; }
    // Renames the copy's temporary over it; false with errno set.
    virtual bool Place(Copy copy) = 0;
    // Removes the copy put in place (a backup of a file whose own
    // replacement then failed).
    virtual void Unplace(Copy copy) = 0;
    // Renames what the copy's name holds now (an older FILE~) to a hidden
    // name of the copy's temporaries, so that Place() does not end it before
    // the file itself is in place; 0 (also when the name holds nothing) or
    // the errno of the failure.
    virtual int SetAside(Copy copy) = 0;
    // Renames what SetAside() hid back to the copy's name, over the copy put
    // in place; false when nothing was hidden or the rename failed.
    virtual bool PutBack(Copy copy) = 0;
    // Removes what SetAside() hid: the copy that replaces it is there to stay.
    virtual void DropAside(Copy copy) = 0;
    // Both copies are in place: whatever makes that last (a folder's sync).
    virtual void Placed() {}
};

// A write of `bytes` as `path`, in the steps' order: the backup's temporary,
// the file's temporary, the seam's `beforeReplace`, the check that the file
// is still the one read, the older backup set aside, the backup's rename,
// the file's rename. Whatever fails, everything before it is taken back.
std::optional<FileFailure> WriteInSteps(WriteSteps& steps, const std::string& path, std::string_view bytes,
                                        const WriteOptions& options, const WriteSeam& seam);

}  // namespace quorvel::atomic_file
