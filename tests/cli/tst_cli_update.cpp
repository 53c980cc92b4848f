// quorvel-gen update end to end, on files in a folder of their own: the diff
// changes nothing, the file's own settings (as decode --commands gives them)
// change nothing, mtime included; a refusal, a usage error or a write fault
// (a read-only folder, a full disk, the file replaced meanwhile) leaves the
// file as it was and no other file beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/driver.h"
#include "cli/update_command.h"
#include "tests/cli/run_program.h"
#include "tests/support/rows.h"
#include "tests/support/shell_words.h"
#include "tests/update/fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using test::Firmware;

// Runs the built program at QUORVEL_GEN_PATH and hands back its exit code, stdout and stderr.
// Tests that need a WriteSeam call cli::RunDriver instead, since a callback cannot be passed on a
// command line.
test::ProgramResult RunGen(const Args& args) { return test::RunProgram(QUORVEL_GEN_PATH, args); }

// Binary mode keeps CRLF and BOM bytes as they are on disk. A file that cannot be opened reads as
// an empty string and reports nothing, so a caller has to compare the content to notice.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates an existing file in place, which keeps its inode but moves its modification time on.
// Put therefore sets the time after this call.
void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What has to stay equal for a file to count as untouched. Bytes alone would miss a rewrite with
// the same content: written in place it moves the modification time, done by renaming a new file
// over the old it changes the inode.
struct Stamp {
    std::string bytes;
    timespec modified{};
    ino_t inode = 0;
    // timespec has no == of its own, so its two fields are compared one by one.
    bool operator==(const Stamp& o) const
    {
        return bytes == o.bytes && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               inode == o.inode;
    }
    // googletest finds this by argument-dependent lookup when an EXPECT_EQ fails. It prints the
    // size in place of the bytes, which keeps a whole source file out of the log; the inode is not
    // printed either.
    friend void PrintTo(const Stamp& s, std::ostream* os)
    {
        *os << s.bytes.size() << " bytes, mtime " << s.modified.tv_sec << "." << s.modified.tv_nsec;
    }
};

// stat follows a symbolic link, so the stamp of a link is that of the file it points to. If stat
// fails, the test is marked failed and the stamp carries a zero time and inode.
Stamp StampOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {ReadBytes(path), st.st_mtim, st.st_ino};
}

// A folder of its own for each test, with the file in it given a modification
// time long past: a rewrite with the same bytes would show in it.
class Folder {
public:
    Folder()
    {
        // mkdtemp needs a writable string ending in six X and overwrites them with the name it
        // chose, so path_ is taken from the string after the call.
        std::string name = (fs::temp_directory_path() / "quorvel-update-XXXXXX").string();
        EXPECT_NE(::mkdtemp(name.data()), nullptr);
        path_ = name;
    }
    ~Folder()
    {
        // The order matters: an immutable folder refuses a change of its permissions, and without
        // the write permission nothing in it can be deleted. Errors go into `ignored` because a
        // destructor must not throw.
        SetImmutable(false);
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    // The destructor deletes the folder on disk, so a copy would delete it while the other object
    // still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path Put(const Firmware& file) { return Put(file.name, test::Bytes(file)); }
    fs::path Put(std::string_view name, std::string_view bytes)
    {
        const fs::path path = path_ / name;
        WriteBytes(path, bytes);
        // Access time, then modification time, each a billion seconds after the epoch. A file
        // written during the test gets the current time, so even a rewrite within the same clock
        // tick as Put differs from this.
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        return path;
    }

    // A set, because directory_iterator gives entries in no particular order. Comparing it with
    // the expected names reveals a leftover temporary file or an unwanted backup without knowing
    // what it would be called.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

    // No file may be made in it: the permission bits, and for root (whom
    // they do not stop) the immutable flag. False where neither holds.
    bool MakeReadOnly()
    {
        // Replaces the whole mode. Read and execute stay, so the program can still reach the file,
        // Names can list the folder and SetImmutable can open it.
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
        if (::geteuid() != 0)
            return true;
        return SetImmutable(true);
    }

private:
    // Reads the folder's inode flags, changes the one bit and writes them back, so that the other
    // flags survive. Returns false if the folder cannot be opened or the file system does not
    // support these ioctls.
    bool SetImmutable(bool on)
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Writes only on a real change. For the destructor of an ordinary folder, `on` is false
        // and the bit is clear, so no FS_IOC_SETFLAGS is issued; setting or clearing this flag
        // takes a privilege that a normal user lacks.
        if (done && ((flags & FS_IMMUTABLE_FL) != 0) != on) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path path_;
};

// Builds "update FILE" followed by `rest`, which holds update's own options and the page commands,
// with "--" between pages.
Args UpdateArgs(const fs::path& file, Args rest)
{
    Args args = {"update", file.string()};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// ---- what a run does to the file ------------------------------------------------------

struct RunRow {
    std::string_view name;
    const Firmware* file;
    Args args;                          // after "update FILE"
    // In the rows, 0 is a run carried out, 1 a refusal because of what the file holds, and 2 a
    // usage error.
    int code;
    std::vector<std::string> changes;   // old line -> new line replacements, UTF-8; empty: the file stays
    // Has to be empty in a row whose code is not 0, as the test then demands an empty stdout.
    std::vector<std::string> stdoutHas;
    std::vector<std::string> stderrHas;
};

class Runs : public testing::TestWithParam<RunRow> {};

// Runs one row on a fresh copy of its fixture. The folder's names are checked for every row, then
// the file is compared either by its stamp, when no change is expected, or by its exact bytes.
TEST_P(Runs, DoExactlyWhatTheySay)
{
    const RunRow& row = GetParam();
    Folder folder;
    const fs::path path = folder.Put(*row.file);
    const Stamp before = StampOf(path);
    const test::ProgramResult result = RunGen(UpdateArgs(path, row.args));
    EXPECT_EQ(result.code, row.code) << result.err;
    for (const std::string& part : row.stdoutHas)
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    for (const std::string& part : row.stderrHas)
        EXPECT_NE(result.err.find(part), std::string::npos) << part << "\n" << result.err;
    if (row.code != 0) {
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{std::string(row.file->name)});
    if (row.changes.empty()) {
        // Covers the refusals, the usage errors and --diff alike: neither the bytes, the
        // modification time nor the inode may differ.
        EXPECT_EQ(StampOf(path), before);
        return;
    }
    // The replacements are made in the fixture's UTF-8 text, and test::Encoded then turns the
    // result into the file's own form. A row for a GBK file can thus be written in UTF-8 as well.
    std::string expected(row.file->utf8);
    // Even entries are old text, odd entries the new text for it. Each search starts from the top
    // of the text as already changed, so it takes the first match and a later pair also sees what
    // earlier pairs put in.
    for (std::size_t i = 0; i + 1 < row.changes.size(); i += 2) {
        const std::size_t at = expected.find(row.changes[i]);
        // Stops a row whose old text is not in the fixture, since replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << row.changes[i];
        expected.replace(at, row.changes[i].size(), row.changes[i + 1]);
    }
    EXPECT_EQ(ReadBytes(path), test::Encoded(*row.file, expected));
}

const RunRow kRunRows[] = {
    {"a timer's frequency", &test::kMainCrLf, {"timer", "--source", "4096Hz", "--freq", "1000"}, 0,
     {"\tT0 = 0xFFD7;\t//T0频率设置为：100Hz", "\tT0 = 0xFFFB;\t//T0频率设置为：1000Hz"}, {}, {}},
    {"the diff changes nothing", &test::kMainCrLf, {"timer", "--source", "4096Hz", "--freq", "1000", "--diff"}, 0, {},
     {"--- ", "+++ ", "@@ -11,7 +11,7 @@\n", "-\tT0 = 0xFFD7;", "+\tT0 = 0xFFFB;"}, {}},
    {"two pages in one call", &test::kMainCrLf,
     {"clock", "--pll", "4", "--", "interrupt", "--enable", "FIQ_T0,FIQ_T1"}, 0,
     {"\tOSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振",
      "\tOSC_Unit = 0x93;\t//PLL时钟为:49.152MHz;CPU时钟为:Fosc/8;自动弱振", "\tINT_Ctrl = 0x2000;", "\tINT_Ctrl = 0x2800;"},
     {}, {}},
    {"GBK with comments left out", &test::kTimerGbk, {"--no-comments", "timer", "--timer", "T1", "--source", "Fosc/2", "--freq", "1000"},
     0, {"    T1_Ctrl = 0x4;           /* 4096Hz 时钟 */", "    T1_Ctrl = 0x0;", "    T1\n        = 0xFFD7;", "    T1 = 0xD000;"},
     {}, {}},
    {"a page the file lacks is refused", &test::kTimerGbk, {"clock", "--pll", "4"}, 1, {}, {},
     {"timer1.c: the file has none of the statements of the page clock (OSC_Unit); --append adds",
      "timer1.c is left as it was"}},
    {"a register assigned twice", &test::kMainCrLf, {"interrupt", "--", "timer", "--source", "2Hz"}, 0,
     {"\tT0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\n\tT0 = 0xFFD7;\t//T0频率设置为：100Hz\n",
      "\tT0_Ctrl = 0x2D;\t//定时器选择时钟源为：2Hz\n", "\tINT_Ctrl = 0x2000;", "\tINT_Ctrl = 0x0;"},
     {}, {}},
    {"a handler the file lacks is named", &test::kMainCrLf, {"interrupt", "--enable", "FIQ_T0,IRQ1_T0"}, 0,
     {"\tINT_Ctrl = 0x2000;", "\tINT_Ctrl = 0x3000;"}, {},
     {"main.c: note: the interrupts enabled need the handler IRQ1, which the file does not name; declare it "
      "(void IRQ1(void) __attribute__ ((ISR));)"}},
    // The file is the project: its OSC_Unit sets the PLL (20.48MHz) a timer page computes with, unless a
    // clock page of the call sets another, and its Timebase_Ctrl the TMB1 of the "Timebase" source.
    {"the timer computes with the file's PLL", &test::kMainCrLf, {"timer", "--source", "Fosc/2", "--freq", "1000"}, 0,
     {"\tT0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\n\tT0 = 0xFFD7;\t//T0频率设置为：100Hz",
      "\tT0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2\n\tT0 = 0xD800;\t//T0频率设置为：1000Hz"},
     {}, {}},
    {"the timer computes with the PLL of the call's clock page", &test::kMainCrLf,
     {"clock", "--pll", "0", "--", "timer", "--source", "Fosc/2", "--freq", "1000"}, 0,
     {"\tOSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振",
      "\tOSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振",
      "\tT0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\n\tT0 = 0xFFD7;\t//T0频率设置为：100Hz",
      "\tT0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2\n\tT0 = 0xD000;\t//T0频率设置为：1000Hz"},
     {}, {}},
    // Where the file sets them in a way not read, the PLL and TMB1 are not guessed.
    {"the PLL the file sets unread", &test::kClockMacro, {"timer", "--source", "Fosc/2", "--freq", "2000"}, 1, {}, {},
     {"the reload of the source \"Fosc/2\" depends on --pll, and OSC_Unit in ",
      " at line 6, which sets it, is not read: give --pll"}},
    {"the PLL the file sets unread, given", &test::kClockMacro,
     {"timer", "--source", "Fosc/2", "--freq", "2000", "--pll", "40.96MHz"}, 0, {"\tT0 = 0xAE00;", "\tT0 = 0xD800;"},
     {}, {}},
    {"the TMB1 the file sets unread", &test::kClockMacro, {"timer", "--source", "Timebase", "--freq", "2"}, 1, {}, {},
     {"depends on --tmb1, and Timebase_Ctrl in ", " at line 7, which sets it, is not read: give --tmb1"}},
    {"usage: a timer's --pll against the file's", &test::kMainCrLf,
     {"timer", "--source", "Fosc/2", "--freq", "1000", "--pll", "0"}, 2, {}, {},
     {"quorvel-gen update: timer: --pll \"24.576MHz\" differs from \"20.48MHz\", which OSC_Unit in "}},
    {"usage: no page command", &test::kMainCrLf, {}, 2, {}, {}, {"quorvel-gen update: no page command given"}},
    {"usage: no such page", &test::kMainCrLf, {"reload", "--source", "4096Hz", "--freq", "1"}, 2, {}, {},
     {"\"reload\" is no page's command"}},
    {"usage: a page's bad option", &test::kMainCrLf, {"timer", "--source", "9Hz"}, 2, {}, {}, {"timer: --source"}},
    {"usage: comments both ways", &test::kMainCrLf, {"--comments", "clock", "--no-comments"}, 2, {}, {},
     {"exclude each other"}},
};

INSTANTIATE_TEST_SUITE_P(Update, Runs, testing::ValuesIn(kRunRows), test::RowName{});

// ---- help and manual page -----------------------------------------------------

// Every option of update stands in its help, in the main help's synopsis and
// in the manual page, whose update section is there.
TEST(Update, EveryOptionInTheHelpAndTheManualPage)
{
    const test::ProgramResult help = RunGen({"update", "--help"});
    ASSERT_EQ(help.code, 0) << help.err;
    const test::ProgramResult mainHelp = RunGen({"--help"});
    std::ifstream file(QUORVEL_MAN_PAGE);
    const std::string page(std::istreambuf_iterator<char>(file), {});
    // A manual page that could not be opened also reads as empty, so this one check covers both
    // cases.
    ASSERT_FALSE(page.empty()) << QUORVEL_MAN_PAGE;
    EXPECT_NE(page.find(".SS update\n"), std::string::npos);
    // The names come from the program's own option table, so an option added there fails this test
    // until the help, the synopsis and the manual page have it.
    for (const cli::OptionDef& option : cli::UpdateOptionDefs()) {
        const std::string dashed = "--" + std::string(option.name);
        // The manual page's source writes a hyphen as \-, so "--no-comments" is looked for as
        // "\-\-no\-comments".
        std::string manDashed = "\\-\\-";
        for (const char c : option.name)
            manDashed += c == '-' ? std::string("\\-") : std::string(1, c);
        // The space after the name keeps a longer option that begins the same way from matching;
        // in the synopsis the closing bracket does this.
        EXPECT_NE(help.out.find("  " + dashed + " "), std::string::npos) << dashed << "\n" << help.out;
        EXPECT_NE(mainHelp.out.find("[" + dashed + "]"), std::string::npos) << dashed;
        EXPECT_NE(page.find(manDashed), std::string::npos) << dashed << " in the manual page";
    }
}

// -o and --gbk stand before the command; for update, -o takes the diff and
// nothing else (it emptied the file it named), and --gbk has no output to
// re-encode.
TEST(Update, TheProgramsOwnOptionsBeforeIt)
{
    Folder folder;
    const fs::path path = folder.Put("main.c", "OSC_Unit = 0x13;\n");
    // Beside the updated file, in a folder made for this test, so its existence shows that the
    // program created it.
    const fs::path diff = path.parent_path() / "change.diff";
    const Stamp before = StampOf(path);
    const std::string file = path.string();
    // Each pair is what stands before "update" and the start of the error expected. In the first,
    // -o names the very file to update, so the stamp check below proves that the file was not
    // opened for writing before the refusal.
    for (const auto& [own, message] :
         {std::pair<Args, std::string>{{"-o", file},
                                       "-o FILE takes only the diff of --diff: update writes the changes into " + file},
          std::pair<Args, std::string>{{"-o", diff.string()}, "-o FILE takes only the diff of --diff"},
          std::pair<Args, std::string>{{"--gbk"}, "--gbk does not go with update"}}) {
        Args args = own;
        for (const std::string& arg : UpdateArgs(path, {"clock", "--pll", "1"}))
            args.push_back(arg);
        const test::ProgramResult result = RunGen(args);
        EXPECT_EQ(result.code, 2) << result.err;
        EXPECT_NE(result.err.find("quorvel-gen update: " + message), std::string::npos) << result.err;
        EXPECT_EQ(StampOf(path), before);
        EXPECT_FALSE(fs::exists(diff));
    }
    // The accepted use: the same call with --diff writes the diff to the -o file and leaves the
    // source alone.
    Args args = {"-o", diff.string()};
    for (const std::string& arg : UpdateArgs(path, {"clock", "--pll", "1", "--diff"}))
        args.push_back(arg);
    const test::ProgramResult result = RunGen(args);
    EXPECT_EQ(result.code, 0) << result.err;
    // --pll 1 puts 1 into the bits from 5 up: 0x13 | 1 << 5 is 0x33.
    EXPECT_NE(ReadBytes(diff).find("+OSC_Unit = 0x33;\n"), std::string::npos);
    EXPECT_EQ(StampOf(path), before);
}

// ---- refusals ----------------------------------------------------------------------

TEST(Update, EveryRefusalNamedAndTheFileUntouched)
{
    Folder folder;
    const fs::path path = folder.Put("init.c", "void init(void)\n{\n#if 0\n\tT0 = 0xFFD7;\n#endif\n"
                                               "\tT0_Ctrl = 0x34;\n\tT0 = TIMER_RELOAD;\n\tINT_Ctrl |= 0x4;\n"
                                               "\tT0_Ctrl = 0x30;\n}\n");
    const Stamp before = StampOf(path);
    const test::ProgramResult result =
        RunGen(UpdateArgs(path, {"timer", "--source", "4096Hz", "--freq", "100", "--", "interrupt"}));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.out.empty());
    const std::string file = path.string();
    // Compared whole, so the order of the messages, by line and not by page, counts too, as does
    // the single closing line. The first T0_Ctrl gets no message of its own; the second one points
    // back to it.
    EXPECT_EQ(result.err, "quorvel-gen: " + file + ":4: T0 is assigned in code the preprocessor leaves out (#if 0, or the #else of #if 1): "
                          "whether that line is meant is not clear\n"
                          "quorvel-gen: " + file + ":7: T0 is set to TIMER_RELOAD, not to a number: what to write in its place is not clear\n"
                          "quorvel-gen: " + file + ":8: INT_Ctrl is changed with |=, not set: it cannot be replaced by a setting\n"
                          "quorvel-gen: " + file + ":9: T0_Ctrl is assigned again, after line 6: which of the statements to change is not clear\n"
                          "quorvel-gen: " + file + " is left as it was\n");
    EXPECT_EQ(StampOf(path), before);
}

TEST(Update, NeitherUtf8NorGbkIsRefused)
{
    Folder folder;
    // 0xFF cannot occur in UTF-8 and is no lead byte in GBK. The bytes stand in a comment after a
    // statement that is plain ASCII, so it is the encoding of the whole file that decides.
    const fs::path path = folder.Put("bin.c", "OSC_Unit = 0x30;\t//\xFF\xFE\n");
    const Stamp before = StampOf(path);
    const test::ProgramResult result = RunGen(UpdateArgs(path, {"clock", "--pll", "4"}));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("the file is neither valid UTF-8 nor GBK"), std::string::npos) << result.err;
    EXPECT_EQ(StampOf(path), before);
}

// ---- the fixed point, through the commands decode writes ------------------------------

class FixedPoint : public testing::TestWithParam<const Firmware*> {};

// Turns the output of decode --commands into one update call. Lines such as "quorvel-gen clock
// --pll 1" and "quorvel-gen timer --source 2Hz" become "clock --pll 1 -- timer --source 2Hz" after
// the update options.
TEST_P(FixedPoint, TheFilesOwnCommandsChangeNothingMtimeIncluded)
{
    Folder folder;
    const fs::path path = folder.Put(*GetParam());
    const Stamp before = StampOf(path);
    const test::ProgramResult decoded = RunGen({"decode", "--commands", path.string()});
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    // With --backup, a needless write would show as a second name in the folder too, not just in
    // the stamp.
    Args args = {"update", path.string(), "--backup"};
    std::istringstream lines(decoded.out);
    bool first = true;
    for (std::string line; std::getline(lines, line);) {
        // The line has to be read with shell quoting, as an option's value may be quoted. More
        // than one word is required because the first is the program's name, which the loop below
        // skips.
        const auto words = test::ShellWords(line);
        ASSERT_TRUE(words && words->size() > 1) << line;
        if (!first)
            args.push_back("--");
        first = false;
        for (std::size_t w = 1; w < words->size(); ++w) {
            // decode may write --gbk into its commands, but update refuses that option as a usage
            // error.
            if ((*words)[w] != "--gbk")
                args.push_back((*words)[w]);
        }
    }
    const test::ProgramResult result = RunGen(args);
    // Also catches a decode that printed nothing: update without a page command ends with 2.
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(StampOf(path), before);
    EXPECT_EQ(folder.Names(), std::set<std::string>{std::string(GetParam()->name)});  // no backup of nothing
}

INSTANTIATE_TEST_SUITE_P(Update, FixedPoint, testing::Values(&test::kMainCrLf, &test::kTimerGbk, &test::kInitBom),
                         [](const testing::TestParamInfo<const Firmware*>& row) {
                             // The parameter is a pointer, so the name is taken from the Firmware
                             // behind it. googletest wants these names unique and made of letters,
                             // digits and underscores.
                             return test::TestNameOf(row.param->name);
                         });

TEST(Update, BackupKeepsTheOldBytes)
{
    Folder folder;
    const fs::path path = folder.Put(test::kMainCrLf);
    const std::string old = ReadBytes(path);
    const test::ProgramResult result = RunGen(UpdateArgs(path, {"--backup", "clock", "--pll", "2"}));
    EXPECT_EQ(result.code, 0) << result.err;
    // The backup's name is the file's full name with "~" added: main.c~ in the same folder.
    EXPECT_EQ(ReadBytes(path.string() + "~"), old);
    // Without a real change, a backup equal to the old bytes would prove little.
    EXPECT_NE(ReadBytes(path), old);
}

// The file a link points to is replaced, and the link stays a link; the new
// file keeps the old one's permissions.
TEST(Update, ALinkStaysALinkAndThePermissionsStay)
{
    Folder folder;
    const fs::path real = folder.Put("real.c", test::Bytes(test::kMainCrLf));
    // Mode 0640 differs both from the 0600 that mkstemp gives a new file and from the 0644 usual
    // under a common umask, so permissions that were not carried over show up.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = real.parent_path() / "main.c";
    // The target is relative and is resolved from the link's own folder, not from the working
    // directory of the test.
    fs::create_symlink("real.c", link);
    const test::ProgramResult result = RunGen(UpdateArgs(link, {"clock", "--pll", "2"}));
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadBytes(real), test::Bytes(test::kMainCrLf));
    // --pll 2 gives 0x13 | 2 << 5, which is 0x53.
    EXPECT_NE(ReadBytes(real).find("OSC_Unit = 0x53;"), std::string::npos) << ReadBytes(real);
    // status follows links and the mask leaves just the read, write and execute bits to compare.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"main.c", "real.c"}));
}

// ---- write faults ------------------------------------------------------------------------

const Args kChange = {"timer", "--source", "4096Hz", "--freq", "1000"};

TEST(Update, AReadOnlyFolderLeavesTheFile)
{
    Folder folder;
    const fs::path path = folder.Put(test::kMainCrLf);
    const Stamp before = StampOf(path);
    // Has to come after Put, which creates a file in the folder. A skip returns from here, and
    // Folder's destructor still undoes whatever was set.
    if (!folder.MakeReadOnly())
        GTEST_SKIP() << "this file system keeps no folder from being written";
    const test::ProgramResult result = RunGen(UpdateArgs(path, kChange));
    EXPECT_EQ(result.code, 1);
    // The file itself stays writable; the update fails because it needs to create a new file in
    // the folder.
    EXPECT_NE(result.err.find("cannot create a file beside " + path.string()), std::string::npos) << result.err;
    EXPECT_EQ(StampOf(path), before);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"main.c"});
}

struct FaultRow {
    std::string_view name;
    // Adds --backup to the call. The folder must still hold main.c alone afterwards, so a backup
    // begun before the fault has to be gone as well.
    bool backup;
    std::string_view error;
    bool otherProgramWrites;  // the fault is another program's change of the file
    // Puts the fault in; `path` is the file being updated.
    WriteSeam (*seam)(const std::string& path);
};

class Faults : public testing::TestWithParam<FaultRow> {};

// Calls the driver in this process, since the seam is a C++ object handed to RunDriver. Whatever
// the fault, the run must end with an error that names it, print nothing to stdout and leave no
// second file.
TEST_P(Faults, LeaveTheFileAndNoOtherFile)
{
    const FaultRow& row = GetParam();
    Folder folder;
    const fs::path path = folder.Put(test::kMainCrLf);
    const Stamp before = StampOf(path);
    Args args = UpdateArgs(path, kChange);
    if (row.backup)
        args.push_back("--backup");
    std::string out;
    std::string err;
    const int code = cli::RunDriver(args, cli::SystemInputs(), out, err, cli::SystemOutputs(), row.seam(path.string()));
    EXPECT_EQ(code, cli::kExitGenerationFailed);
    EXPECT_NE(err.find(row.error), std::string::npos) << err;
    EXPECT_NE(err.find(path.string() + " is left as it was"), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
    // When the fault is a change by another program, the stamp differs through that change and
    // cannot be compared with the old one.
    if (!row.otherProgramWrites) {
        EXPECT_EQ(StampOf(path), before);
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"main.c"});
}

WriteSeam FullDisk(const std::string&)
{
    // Half of what is asked, then no room.
    WriteSeam seam;
    // Gives an errno for the Write step and 0 for the other steps, so creating the new file is not
    // made to fail and there is something to clean up.
    seam.fail = [](FileStep step) { return step == FileStep::Write ? ENOSPC : 0; };
    return seam;
}

WriteSeam ReplacedMeanwhile(const std::string& path)
{
    WriteSeam seam;
    // Writes a second file and renames it over the first, as many editors save: the path then
    // leads to another inode. The rename also removes the ".other" name, so the folder check still
    // finds main.c alone.
    seam.beforeReplace = [path] {
        const std::string other = path + ".other";
        WriteBytes(other, "int main(void) { return 0; }\n");
        ::rename(other.c_str(), path.c_str());
    };
    return seam;
}

WriteSeam ChangedInPlaceMeanwhile(const std::string& path)
{
    WriteSeam seam;
    // Appends through the existing file, so the inode stays and the size and modification time
    // change; a check of the inode alone would miss it. The stream is closed when the callback
    // returns, so the bytes are written before the update goes on.
    seam.beforeReplace = [path] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "// 另一个编辑器加的一行\r\n";
    };
    return seam;
}

// The disk fault is run with and without --backup; the two changes by another program differ in
// whether the inode changes.
const FaultRow kFaultRows[] = {
    {"a full disk", false, "cannot write the new", false, FullDisk},
    {"a full disk while keeping the backup", true, "cannot write the new", false, FullDisk},
    {"the file replaced between reading and writing", false, "changed on disk since it was read", true,
     ReplacedMeanwhile},
    {"the file changed in place between reading and writing", true, "changed on disk since it was read", true,
     ChangedInPlaceMeanwhile},
};

INSTANTIATE_TEST_SUITE_P(Update, Faults, testing::ValuesIn(kFaultRows), test::RowName{});

// What the other program wrote stays: neither the old bytes nor the update.
TEST(Update, AFileReplacedMeanwhileKeepsTheOtherProgramsBytes)
{
    Folder folder;
    const fs::path path = folder.Put(test::kMainCrLf);
    std::string out;
    std::string err;
    // The exit code and messages of this fault are checked by the Faults rows. Here the bytes
    // count, and the text compared below must match what ReplacedMeanwhile writes.
    cli::RunDriver(UpdateArgs(path, kChange), cli::SystemInputs(), out, err, cli::SystemOutputs(), ReplacedMeanwhile(path.string()));
    EXPECT_EQ(ReadBytes(path), "int main(void) { return 0; }\n");
}

}  // namespace
}  // namespace quorvel
