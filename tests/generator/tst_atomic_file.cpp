// Files written whole or not at all: every step of a write failing, over an
// old file or none, with or without the backup, with the temporary unnamed or
// named; the file changed by another program between reading and writing;
// temporaries left by killed writers removed, and those of a writer at work
// kept. After every failure the file is as it was, its modification time
// included, and nothing else is left in its folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>

#include "generator/atomic_file.h"
#include "tests/generator/atomic_file_test.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;
using test::Folder;
using test::kNew;
using test::kOld;
using test::Names;
using test::Read;
using test::Write;

// The file's bytes and modification time, to show that a failure left it.
struct Stamp {
    std::string bytes;
    fs::file_time_type modified;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const fs::path& file) { return {Read(file), fs::last_write_time(file)}; }

FileContent ReadOrFail(const fs::path& file)
{
    auto read = ReadWholeFile(file.string());
    if (const FileFailure* failure = std::get_if<FileFailure>(&read)) {
        ADD_FAILURE() << Describe(*failure);
        return {};
    }
    return std::get<FileContent>(read);
}

// ---- each step failing ------------------------------------------------------

enum class Situation { NewFile, OverOldFile, KeepingBackup, OverOlderBackup };

struct StepRow {
    const char* name;
    FileStep step;
    int error;
    friend void PrintTo(const StepRow& row, std::ostream* os) { *os << row.name; }
};

const StepRow kSteps[] = {
    {"no temporary file can be made", FileStep::Create, EACCES},
    {"the permissions cannot be given", FileStep::Mode, EPERM},
    {"the disk is full", FileStep::Write, ENOSPC},
    {"the disk fails on the flush", FileStep::Sync, EIO},
    {"the backup cannot take its place", FileStep::Backup, EACCES},
    {"the rename fails", FileStep::Replace, EXDEV},
};

using StepCase = std::tuple<StepRow, Situation, bool /* named temporary */>;

class FailingStep : public testing::TestWithParam<StepCase> {};

TEST_P(FailingStep, LeavesTheFileAndNothingElse)
{
    const auto& [row, situation, named] = GetParam();
    const bool oldFile = situation != Situation::NewFile;
    const bool backingUp = situation == Situation::KeepingBackup || situation == Situation::OverOlderBackup;
    const bool olderBackup = situation == Situation::OverOlderBackup;
    // Steps that this write never takes: the permissions are those of an old
    // file (and are not carried on Windows), the backup is the backup's.
    if ((row.step == FileStep::Mode && (!oldFile || !test::kModesCarried)) || (row.step == FileStep::Backup && !backingUp))
        GTEST_SKIP() << "this write has no such step";

    Folder folder;
    const fs::path file = folder / "code.c";
    std::optional<Stamp> before;
    FileContent read;
    if (oldFile) {
        Write(file, kOld);
        before = StampOf(file);
        read = ReadOrFail(file);
    }
    const fs::path backup = folder / "code.c~";
    std::optional<Stamp> backupBefore;
    if (olderBackup) {
        Write(backup, "older\n");
        backupBefore = StampOf(backup);
    }
    WriteOptions options;
    if (oldFile)
        options.read = &read;
    options.keepBackup = backingUp;
    WriteSeam seam;
    seam.namedTemporary = named;
    seam.fail = [step = row.step, error = row.error](FileStep asked) { return asked == step ? error : 0; };

    const std::optional<FileFailure> failure = WriteFileAtomically(file.string(), kNew, options, seam);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, row.step);
    EXPECT_EQ(failure->error, row.error);
    // The backup's temporary is made and written first.
    const bool backupsStep = backingUp && row.step != FileStep::Replace;
    EXPECT_EQ(failure->path, file.string() + (backupsStep ? "~" : ""));
    if (olderBackup) {
        // The older backup stays as it was, whichever step failed.
        EXPECT_EQ(StampOf(file), *before);
        EXPECT_EQ(StampOf(backup), *backupBefore);
        EXPECT_EQ(Read(backup), "older\n");
        EXPECT_EQ(folder.List(), (Names{"code.c", "code.c~"}));
    } else if (oldFile) {
        EXPECT_EQ(StampOf(file), *before);
        EXPECT_EQ(folder.List(), Names{"code.c"});
    } else {
        EXPECT_EQ(folder.List(), Names{});
    }

    // Without the fault the same write goes through.
    seam.fail = nullptr;
    EXPECT_EQ(WriteFileAtomically(file.string(), kNew, options, seam), std::nullopt);
    EXPECT_EQ(Read(file), kNew);
    if (backingUp) {
        EXPECT_EQ(Read(folder / "code.c~"), kOld);
        EXPECT_EQ(folder.List(), (Names{"code.c", "code.c~"}));
    } else {
        EXPECT_EQ(folder.List(), Names{"code.c"});
    }
}

std::string StepCaseName(const testing::TestParamInfo<StepCase>& info)
{
    const auto& [row, situation, named] = info.param;
    const char* where = situation == Situation::NewFile           ? "new file"
                        : situation == Situation::OverOldFile     ? "over an old file"
                        : situation == Situation::KeepingBackup   ? "keeping a backup"
                                                                  : "keeping a backup over an older one";
    return test::TestNameOf(std::string(row.name) + " " + where + (named ? " named temporary" : ""));
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStep,
                         testing::Combine(testing::ValuesIn(kSteps),
                                          testing::Values(Situation::NewFile, Situation::OverOldFile,
                                                          Situation::KeepingBackup, Situation::OverOlderBackup),
                                          testing::Bool()),
                         StepCaseName);

// ---- where there is nothing to write into -----------------------------------

TEST(AtomicFile, AFolderThatIsMissingOrAFolderInTheWay)
{
    Folder folder;
    fs::create_directory(folder / "sub");
    const auto missing = WriteFileAtomically((folder / "missing" / "code.c").string(), kNew);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->step, FileStep::Create);
    EXPECT_EQ(missing->error, ENOENT);
    const auto onFolder = WriteFileAtomically((folder / "sub").string(), kNew);
    ASSERT_TRUE(onFolder.has_value());
    EXPECT_EQ(onFolder->error, EISDIR);
    EXPECT_EQ(folder.List(), Names{"sub"});
    EXPECT_TRUE(fs::is_empty(folder / "sub"));
}

TEST(AtomicFile, ReadingWhatIsNoFile)
{
    Folder folder;
    fs::create_directory(folder / "sub");
    for (const auto& [path, error] : {std::pair{(folder / "missing.c").string(), ENOENT},
                                      std::pair{(folder / "sub").string(), EISDIR},
                                      std::pair{std::string(test::kNullDevice), EINVAL}}) {
        auto read = ReadWholeFile(path);
        const FileFailure* failure = std::get_if<FileFailure>(&read);
        ASSERT_NE(failure, nullptr) << path;
        EXPECT_EQ(failure->step, FileStep::Read);
        EXPECT_EQ(failure->error, error) << path;
        EXPECT_EQ(failure->path, path);
    }
}

// A file no one may write is not replaced behind its back, though its folder
// allows the rename: refused as writing into it would be, left as it is.
TEST(AtomicFile, AReadOnlyFileIsLeftAsItIs)
{
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "keeping a backup" : "no backup");
        Folder folder;
        const fs::path file = folder / "code.c";
        Write(file, kOld);
        const FileContent read = ReadOrFail(file);
        const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        fs::permissions(file, readOnly);
        for (const FileContent* asRead : {static_cast<const FileContent*>(nullptr), &read}) {
            const auto failure =
                WriteFileAtomically(file.string(), kNew, {.read = asRead, .keepBackup = backup && asRead});
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->step, FileStep::Replace);
            EXPECT_EQ(failure->error, EACCES);
            EXPECT_EQ(Describe(*failure), "cannot replace " + file.string() + ": " + SystemReason(EACCES));
            EXPECT_EQ(Read(file), kOld);
            EXPECT_EQ(IdentityOf(file.string()), read.identity);
            EXPECT_EQ(folder.List(), Names{"code.c"});
            if (test::kModesCarried) {
                EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, readOnly);
            }
        }
        // Writable again, it is replaced (and the folder can be cleared on Windows).
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(WriteFileAtomically(file.string(), kNew), std::nullopt);
        EXPECT_EQ(Read(file), kNew);
    }
}

// ---- the file changed between reading and writing ------------------------------

struct ChangeRow {
    const char* name;
    // What the other program does, and what the file then holds (none: gone).
    void (*change)(const fs::path& file);
    std::optional<std::string> after;
};

const ChangeRow kChanges[] = {
    {"replaced by another file",
     [](const fs::path& file) {
         Write(file.string() + ".other", "theirs\n");
         fs::rename(file.string() + ".other", file);
     },
     "theirs\n"},
    {"changed in place", [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "more\n"; },
     kOld + "more\n"},
    {"removed", [](const fs::path& file) { fs::remove(file); }, std::nullopt},
    // As a tool that puts the time back, or a file system that counts in
    // seconds, leaves it: the same file, size and modification time.
    {"changed in place, its size and time kept",
     [](const fs::path& file) {
         const fs::file_time_type modified = fs::last_write_time(file);
         std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << "O";
         fs::last_write_time(file, modified);
     },
     "O" + kOld.substr(1)},
};

TEST(AtomicFile, AFileChangedSinceItWasReadIsLeftAsTheOtherProgramMadeIt)
{
    for (const ChangeRow& row : kChanges) {
        for (const bool backup : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (backup ? ", keeping a backup" : ""));
            Folder folder;
            const fs::path file = folder / "code.c";
            Write(file, kOld);
            const FileContent read = ReadOrFail(file);
            // Two writes a second apart may share a modification time: the
            // size, or the file's index, tells them apart here.
            WriteSeam seam;
            seam.beforeReplace = [&] { row.change(file); };
            const auto failure = WriteFileAtomically(file.string(), kNew, {.read = &read, .keepBackup = backup}, seam);
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->step, FileStep::Changed);
            EXPECT_EQ(Describe(*failure),
                      file.string() + " changed on disk since it was read; it is left as it is now");
            if (row.after) {
                EXPECT_EQ(Read(file), *row.after);
                EXPECT_EQ(folder.List(), Names{"code.c"});
            } else {
                EXPECT_EQ(folder.List(), Names{});
            }
        }
    }
}

TEST(AtomicFile, AnUnchangedFileIsReplacedAndItsIdentityChanges)
{
    Folder folder;
    const fs::path file = folder / "code.c";
    Write(file, kOld);
    const FileContent read = ReadOrFail(file);
    EXPECT_EQ(read.bytes, kOld);
    EXPECT_EQ(IdentityOf(file.string()), read.identity);
    EXPECT_EQ(WriteFileAtomically(file.string(), kNew, {.read = &read, .keepBackup = false}), std::nullopt);
    EXPECT_EQ(Read(file), kNew);
    EXPECT_NE(IdentityOf(file.string()), read.identity);
    EXPECT_EQ(IdentityOf((folder / "missing.c").string()), std::nullopt);
}

// ---- temporaries of other writers -------------------------------------------------

// Those a killed writer left (no writer holds them) go with the next write of
// that file; other names stay.
TEST(AtomicFile, TemporariesOfKilledWritersAreRemoved)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        Folder folder;
        const Names others = {".code.c.quorvel-short", ".code.c.quorvel-Ab12C!", ".main.c.quorvel-Ab12Cd",
                              "code.c.quorvel-Ab12Cd", ".code.c.quorvel-Ab12Cd.c"};
        for (const std::string& name : others)
            Write(folder / name, "other");
        Write(folder / ".code.c.quorvel-Ab12Cd", "a killed write");
        Write(folder / ".code.c~.quorvel-0zZ9aA", "a killed backup");
        Write(folder / "code.c", kOld);
        const FileContent read = ReadOrFail(folder / "code.c");
        WriteSeam seam;
        seam.namedTemporary = named;
        EXPECT_EQ(WriteFileAtomically((folder / "code.c").string(), kNew, {.read = &read, .keepBackup = true}, seam),
                  std::nullopt);
        Names expected = others;
        expected.insert({"code.c", "code.c~"});
        EXPECT_EQ(folder.List(), expected);
    }
}

// A writer at work keeps its temporary while another writes the same file:
// the last to replace it wins, and nothing is left behind.
TEST(AtomicFile, AWriterAtWorkKeepsItsTemporary)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
        Folder folder;
        const fs::path file = folder / "code.c";
        Write(file, kOld);
        WriteSeam first;
        first.namedTemporary = named;
        Names during;
        std::optional<FileFailure> second;
        first.beforeReplace = [&] {
            during = folder.List();
            WriteSeam seam;
            seam.namedTemporary = named;
            second = WriteFileAtomically(file.string(), "second", {}, seam);
            EXPECT_EQ(folder.List(), during);
            EXPECT_EQ(Read(file), "second");
        };
        EXPECT_EQ(WriteFileAtomically(file.string(), "first", {}, first), std::nullopt);
        EXPECT_EQ(second, std::nullopt);
        EXPECT_EQ(during.size(), 2u);  // code.c and the first writer's temporary
        EXPECT_EQ(Read(file), "first");
        EXPECT_EQ(folder.List(), Names{"code.c"});
    }
}

}  // namespace
}  // namespace quorvel
