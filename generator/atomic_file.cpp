#include "generator/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "generator/atomic_file_steps.h"

namespace quorvel {

std::string SystemReason(int error) { return std::strerror(error); }

std::string Describe(const FileFailure& failure)
{
    const std::string reason = ": " + SystemReason(failure.error);
    switch (failure.step) {
    case FileStep::Read:
        return "cannot read " + failure.path + reason;
    case FileStep::Create:
        return "cannot create a file beside " + failure.path + reason;
    case FileStep::Mode:
        return "cannot set the permissions of the new " + failure.path + reason;
    case FileStep::Write:
    case FileStep::Sync:
        return "cannot write the new " + failure.path + reason;
    case FileStep::Changed:
        return failure.path + " changed on disk since it was read; it is left as it is now";
    case FileStep::Backup:
        return "cannot keep the old file as " + failure.path + reason;
    case FileStep::Replace:
        return "cannot replace " + failure.path + reason;
    }
    return failure.path + reason;
}

OnDisk SinceRead(const std::string& path, const FileContent& read)
{
    const auto now = ReadWholeFile(path);
    if (const FileContent* content = std::get_if<FileContent>(&now))
        return content->identity == read.identity && content->bytes == read.bytes ? OnDisk::AsRead : OnDisk::Changed;
    return IdentityOf(path) ? OnDisk::Changed : OnDisk::Gone;
}

namespace atomic_file {

namespace {
constexpr std::string_view kMarker = ".quorvel-";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
}  // namespace

std::string TemporaryPrefix(std::string_view name)
{
    // A name near the systems' longest (255 bytes, or UTF-16 units) leaves
    // no room for the marker and the letters: its temporaries keep as much
    // of it as fits, cut before a character.
    constexpr std::size_t kLongestName = 255;
    constexpr std::size_t kRoom = kLongestName - 1 - kMarker.size() - kRandomLength;
    if (name.size() > kRoom) {
        std::size_t cut = kRoom;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name = name.substr(0, cut);
    }
    return '.' + std::string(name) + std::string(kMarker);
}

std::string RandomName(std::string_view prefix)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    std::string name(prefix);
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kLetters[letter(random)];
    return name;
}

bool IsTemporaryOf(std::string_view candidate, std::string_view prefix)
{
    return candidate.size() == prefix.size() + kRandomLength && candidate.starts_with(prefix) &&
           candidate.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

bool Injected(const WriteSeam& seam, FileStep step)
{
    if (!seam.fail)
        return false;
    const int error = seam.fail(step);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

std::optional<FileFailure> WriteInSteps(WriteSteps& steps, const std::string& path, std::string_view bytes,
                                        const WriteOptions& options, const WriteSeam& seam)
{
    // The backup is `path~` as the caller named it: beside a link, not beside
    // the file it points to.
    const bool backingUp = options.read && options.keepBackup;
    const std::string backupPath = path + "~";
    if (backingUp) {
        if (auto failure = steps.WriteTemporary(Copy::Backup, options.read->bytes, backupPath))
            return failure;
    }
    if (auto failure = steps.WriteTemporary(Copy::File, bytes, path)) {
        steps.Discard(Copy::Backup);
        return failure;
    }
    bool backupPlaced = false;
    const auto giveUp = [&](FileFailure failure) {
        steps.Discard(Copy::File);
        steps.Discard(Copy::Backup);
        // A failed write leaves no new file, a backup of the unchanged file
        // neither, and an older backup as it was.
        if (backingUp && !steps.PutBack(Copy::Backup) && backupPlaced)
            steps.Unplace(Copy::Backup);
        return failure;
    };
    const auto fails = [&seam](FileStep step) { return Injected(seam, step); };

    if (!options.read && steps.PlacesNewFileInOneStep()) {
        if (seam.beforeReplace)
            seam.beforeReplace();
        if (fails(FileStep::Replace))
            return giveUp({FileStep::Replace, errno, path});
        const int error = steps.PlaceNewFile();
        if (error == 0)
            return std::nullopt;
        if (error != EEXIST)
            return giveUp({FileStep::Replace, error, path});
        // Another program made it meanwhile: it is replaced as any other.
    }
    if (backingUp) {
        if (const int error = steps.MakeRenamable(Copy::Backup))
            return giveUp({FileStep::Backup, error, backupPath});
    }
    if (const int error = steps.MakeRenamable(Copy::File))
        return giveUp({FileStep::Replace, error, path});
    if (seam.beforeReplace)
        seam.beforeReplace();
    if (options.read && SinceRead(path, *options.read) != OnDisk::AsRead)
        return giveUp({FileStep::Changed, 0, path});
    if (backingUp) {
        if (fails(FileStep::Backup))
            return giveUp({FileStep::Backup, errno, backupPath});
        if (const int error = steps.SetAside(Copy::Backup))
            return giveUp({FileStep::Backup, error, backupPath});
        if (!steps.Place(Copy::Backup))
            return giveUp({FileStep::Backup, errno, backupPath});
        backupPlaced = true;
    }
    if (fails(FileStep::Replace) || !steps.Place(Copy::File))
        return giveUp({FileStep::Replace, errno, path});
    if (backingUp)
        steps.DropAside(Copy::Backup);
    steps.Placed();
    return std::nullopt;
}

}  // namespace atomic_file
}  // namespace quorvel
