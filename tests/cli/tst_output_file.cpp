// quorvel-gen -o FILE: the file is written whole or not at all. A failed
// generation, a bad command line, a folder or a file that the user may not
// write and every failing step of the writing leave no new file, no temporary
// file, and an old file as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "generator/atomic_file.h"
#include "tests/cli/run_program.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using test::RowName;

const std::string kOldText = "old text, kept\n";

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder of the test's own.
class Folder : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(testing::TempDir()) /
                  ("quorvel-output-" + test::TestNameOf(std::string(info->test_suite_name()) + " " + info->name()) +
                   "-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    fs::path folder_;
};

// ---- the real program -------------------------------------------------------

struct RefusalRow {
    const char* name;
    Args args;  // -o FILE is added
    int code;
    bool oldFile;  // FILE exists before
    friend void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }
};

class OutputFileRefused : public Folder, public testing::WithParamInterface<RefusalRow> {};

TEST_P(OutputFileRefused, LeavesNoNewFileAndTheOldOneAsItWas)
{
    const fs::path file = folder_ / "timer.inc";
    if (GetParam().oldFile)
        Write(file, kOldText);
    Args args = GetParam().args;
    args.insert(args.end(), {"-o", file.string()});
    const test::ProgramResult result = test::RunProgram(QUORVEL_GEN_PATH, args);
    EXPECT_EQ(result.code, GetParam().code) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
    EXPECT_EQ(Names(folder_), GetParam().oldFile ? std::vector<std::string>{"timer.inc"} : std::vector<std::string>{});
    if (GetParam().oldFile) {
        EXPECT_EQ(Read(file), kOldText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, OutputFileRefused,
    testing::Values(
        RefusalRow{"a generation that fails, over an old file", {"timer", "--source", "4096Hz", "--freq", "1", "--pwm", "16"},
                   1, true},
        RefusalRow{"a generation that fails, no old file", {"timer", "--source", "4096Hz", "--freq", "0.05"}, 1, false},
        RefusalRow{"the second page fails, over an old file", {"clock", "--", "timer", "--pwm", "x"}, 1, true},
        RefusalRow{"a bad command line, over an old file", {"clock", "--pll", "9"}, 2, true},
        RefusalRow{"code that cannot be read back, no old file", {"decode", "/nonexistent/firmware.c"}, 1, false}),
    RowName{});

TEST_F(Folder, WrittenWholeAndNothingOnStandardOutput)
{
    const fs::path file = folder_ / "code.c";
    const Args page = {"timer", "--source", "4096Hz", "--freq", "100", "--", "interrupt", "--enable", "FIQ_T0"};
    const test::ProgramResult expected = test::RunProgram(QUORVEL_GEN_PATH, page);
    ASSERT_EQ(expected.code, 0);

    for (const Args& option : {Args{"-o", file.string()}, Args{"--output=" + file.string()}, Args{"-o" + file.string()}}) {
        fs::remove(file);
        Args args = page;
        args.insert(args.begin() + 5, option.begin(), option.end());  // among the first page's options
        const test::ProgramResult result = test::RunProgram(QUORVEL_GEN_PATH, args);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Read(file), expected.out) << option.front();
        EXPECT_EQ(Names(folder_), std::vector<std::string>{"code.c"});
    }
    // Before the command, and "-" for standard output.
    const test::ProgramResult toStdout = test::RunProgram(QUORVEL_GEN_PATH, {"-o", "-", "clock"});
    EXPECT_EQ(toStdout.out, test::RunProgram(QUORVEL_GEN_PATH, {"clock"}).out);
}

// A replaced file keeps its mode; the link to it stays a link.
TEST_F(Folder, ReplacedFileKeepsItsModeAndItsLink)
{
    const fs::path file = folder_ / "clock.inc";
    Write(file, kOldText);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    fs::create_symlink("clock.inc", folder_ / "link.inc");

    const test::ProgramResult result =
        test::RunProgram(QUORVEL_GEN_PATH, {"clock", "--no-comments", "-o", (folder_ / "link.inc").string()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(Read(file), "OSC_Unit = 0x13;\r\n");
    struct stat written {};
    ASSERT_EQ(stat(file.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.inc"));
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"clock.inc", "link.inc"}));
}

// A link to a file not there yet makes that file, through a chain of links
// too, as writing through the link would; a loop of links is refused.
TEST_F(Folder, ALinkToAFileNotThereYetMakesIt)
{
    fs::create_directory(folder_ / "sub");
    fs::create_symlink("sub/clock.inc", folder_ / "first.inc");
    fs::create_symlink("first.inc", folder_ / "link.inc");
    const test::ProgramResult result =
        test::RunProgram(QUORVEL_GEN_PATH, {"clock", "--no-comments", "-o", (folder_ / "link.inc").string()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(Read(folder_ / "sub" / "clock.inc"), "OSC_Unit = 0x13;\r\n");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.inc"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "first.inc"));
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"first.inc", "link.inc", "sub"}));

    fs::create_symlink("loop.inc", folder_ / "again.inc");
    fs::create_symlink("again.inc", folder_ / "loop.inc");
    const std::string loop = (folder_ / "loop.inc").string();
    const test::ProgramResult looped = test::RunProgram(QUORVEL_GEN_PATH, {"clock", "-o", loop});
    EXPECT_EQ(looped.code, cli::kExitGenerationFailed);
    EXPECT_EQ(looped.err, "quorvel-gen: cannot write \"" + loop + "\": " + std::strerror(ELOOP) + "\n");
    EXPECT_TRUE(fs::is_symlink(folder_ / "loop.inc"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "again.inc"));
}

// A named pipe: the window does not wait for a reader that may never come,
// and a reader that goes before the end is a failure of the write, not the
// end of the program (SIGPIPE would end this test).
TEST_F(Folder, APipeWithoutItsReaderIsAFailure)
{
    const fs::path pipe = folder_ / "reg061.h";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    const std::string bytes(1 << 20, 'x');  // more than the pipe holds

    const std::optional<FileFailure> unread =
        WriteFileAtomically(pipe.string(), bytes, {.waitForReader = false});
    ASSERT_TRUE(unread.has_value());
    EXPECT_EQ(unread->error, ENXIO);

    int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    WriteSeam seam;
    seam.fail = [&reader](FileStep step) {
        if (step == FileStep::Write && reader >= 0) {
            close(reader);  // the reader goes before a byte is written
            reader = -1;
        }
        return 0;
    };
    const std::optional<FileFailure> gone =
        WriteFileAtomically(pipe.string(), bytes, {.waitForReader = false}, seam);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->step, FileStep::Write);
    EXPECT_EQ(gone->error, EPIPE);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// A name as long as a name may be, or nearly, in Chinese too (three bytes a
// character): its temporary and its backup's take a shorter name.
TEST_F(Folder, ALongNameIsReplacedWithItsBackup)
{
    std::string chinese;
    for (int i = 0; i < 82; ++i)
        chinese += "时";  // 246 bytes
    for (const std::string& name : {std::string(253, 'a') + ".c", chinese + ".c"}) {
        const fs::path file = folder_ / name;
        Write(file, kOldText);
        auto read = ReadWholeFile(file.string());
        ASSERT_TRUE(std::holds_alternative<FileContent>(read));
        EXPECT_EQ(WriteFileAtomically(file.string(), "new\n", {.read = &std::get<FileContent>(read)}), std::nullopt);
        EXPECT_EQ(Read(file), "new\n");
        const bool backupFits = name.size() < 255;
        read = ReadWholeFile(file.string());
        ASSERT_TRUE(std::holds_alternative<FileContent>(read));
        const std::optional<FileFailure> kept = WriteFileAtomically(
            file.string(), "newer\n", {.read = &std::get<FileContent>(read), .keepBackup = true});
        if (backupFits) {
            EXPECT_EQ(kept, std::nullopt);
            EXPECT_EQ(Read(file), "newer\n");
            EXPECT_EQ(Read(folder_ / (name + "~")), "new\n");
        } else {
            ASSERT_TRUE(kept.has_value());  // FILE~ itself is one byte too long
            EXPECT_EQ(kept->error, ENAMETOOLONG);
            EXPECT_EQ(Read(file), "new\n");
        }
        fs::remove(file);
        std::error_code none;
        fs::remove(folder_ / (name + "~"), none);  // a name too long is no file
        EXPECT_TRUE(fs::is_empty(folder_)) << name;
    }
}

struct PlaceRow {
    const char* name;
    const char* file;  // under the test's folder
    const char* reason;
    friend void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.name; }
};

class OutputFileNowhere : public Folder, public testing::WithParamInterface<PlaceRow> {};

TEST_P(OutputFileNowhere, ExitsOneWithTheReason)
{
    fs::create_directory(folder_ / "sub");
    const std::string file = (folder_ / GetParam().file).string();
    const test::ProgramResult result = test::RunProgram(QUORVEL_GEN_PATH, {"clock", "-o", file});
    EXPECT_EQ(result.code, cli::kExitGenerationFailed);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorvel-gen: cannot write \"" + file + "\": " + GetParam().reason + "\n");
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
}

INSTANTIATE_TEST_SUITE_P(Places, OutputFileNowhere,
                         testing::Values(PlaceRow{"a folder that does not exist", "missing/code.c", std::strerror(ENOENT)},
                                         PlaceRow{"a folder", "sub", std::strerror(EISDIR)},
                                         PlaceRow{"a folder named with its slash", "sub/", std::strerror(EISDIR)}),
                         RowName{});

// What the user may not write: a folder, or a file in a folder the user may
// write in (the rename would replace it; it is refused as writing into it
// would be). Root may write anywhere, so as root the program runs as the
// unprivileged user "nobody".
struct UnwritableRow {
    const char* name;
    fs::perms folder;
    bool othersFile;  // the file is another user's: only to be had as root
    friend void PrintTo(const UnwritableRow& row, std::ostream* os) { *os << row.name; }
};

class Unwritable : public Folder, public testing::WithParamInterface<UnwritableRow> {};

TEST_P(Unwritable, IsLeftAsItWas)
{
    if (GetParam().othersFile && geteuid() != 0)
        GTEST_SKIP() << "a file of another user is made only when the test runs as root";
    const fs::path file = folder_ / "code.c";
    Write(file, kOldText);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    fs::permissions(folder_, GetParam().folder);
    const Args args = {"clock", "-o", file.string()};
    test::ProgramResult result;
    if (geteuid() != 0) {
        result = test::RunProgram(QUORVEL_GEN_PATH, args);
    } else {
        const char* setpriv = "/usr/bin/setpriv";
        if (access(setpriv, X_OK) != 0)
            GTEST_SKIP() << "running as root, and no " << setpriv << " to run as another user";
        Args asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", QUORVEL_GEN_PATH};
        asNobody.insert(asNobody.end(), args.begin(), args.end());
        result = test::RunProgram(setpriv, asNobody);
    }
    EXPECT_EQ(result.code, cli::kExitGenerationFailed);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorvel-gen: cannot write \"" + file.string() + "\": " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"code.c"});
    EXPECT_EQ(Read(file), kOldText);
}

constexpr fs::perms kReadAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Places, Unwritable,
    testing::Values(UnwritableRow{"a folder the user may not write in", kReadAndSearch, false},
                    UnwritableRow{"a file of another user in a folder the user may write in", fs::perms::all, true}),
    RowName{});

// ---- each step of the writing failing -----------------------------------------
// (generator/atomic_file's own test fails every step; here: what quorvel-gen says)

struct StepRow {
    const char* name;
    FileStep step;
    int error;
    friend void PrintTo(const StepRow& row, std::ostream* os) { *os << row.name; }
};

class FailingStep : public Folder, public testing::WithParamInterface<StepRow> {};

TEST_P(FailingStep, ExitsOneWithTheReasonAndKeepsTheOldFile)
{
    for (const bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile ? "over an old file" : "no old file");
        const fs::path file = folder_ / "code.c";
        fs::remove(file);
        if (oldFile)
            Write(file, kOldText);
        WriteSeam seam;
        seam.fail = [](FileStep step) { return step == GetParam().step ? GetParam().error : 0; };

        // Exit 1, the reason, nothing on standard output.
        std::string out;
        std::string err;
        const cli::Inputs none{};
        EXPECT_EQ(cli::RunDriver({"clock", "-o", file.string()}, none, out, err, cli::SystemOutputs(seam)),
                  cli::kExitGenerationFailed);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "quorvel-gen: cannot write \"" + file.string() + "\": " + std::strerror(GetParam().error) + "\n");
        EXPECT_EQ(Names(folder_), oldFile ? std::vector<std::string>{"code.c"} : std::vector<std::string>{});
        if (oldFile) {
            EXPECT_EQ(Read(file), kOldText);
        }

        // Without the fault the same run writes the file.
        EXPECT_EQ(cli::RunDriver({"clock", "-o", file.string()}, none, out, err, cli::SystemOutputs()), 0) << err;
        EXPECT_EQ(Read(file), test::RunProgram(QUORVEL_GEN_PATH, {"clock"}).out);
        EXPECT_EQ(Names(folder_), std::vector<std::string>{"code.c"});
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStep,
                         testing::Values(StepRow{"no temporary file can be made", FileStep::Create, EACCES},
                                         StepRow{"the disk is full", FileStep::Write, ENOSPC},
                                         StepRow{"the disk fails on the flush", FileStep::Sync, EIO},
                                         StepRow{"the rename fails", FileStep::Replace, EXDEV}),
                         RowName{});

}  // namespace
}  // namespace quorvel
