// quorvel-gen decode end to end: code written by the real quorvel-gen, read
// back with --commands, written again by those commands, byte for byte; the
// report and the JSON of hand-written code; what is refused and how. It is a
// long file for one command: most of it is the tables of expected output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>  // std::shuffle, std::random_device
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/decode_output.h"
#include "cli/driver.h"
#include "cli/streams.h"
#include "cli/options.h"
#include "generator/code_area.h"
#include "generator/decode.h"
#include "generator/generators.h"
#include "generator/page_model.h"
#include "generator/settings.h"
#include "generator/utf8.h"
#include "tests/cli/run_program.h"
#include "tests/support/allocation_count.h"
#include "tests/support/firmware_text.h"
#include "tests/support/json_check.h"
#include "tests/support/rows.h"
#include "tests/support/seeded_random.h"
#include "tests/support/shell_words.h"

namespace quorvel {
namespace {

using Args = std::vector<std::string>;
using test::RowName;

test::ProgramResult RunGen(const Args& args, std::optional<std::string> input = std::nullopt)
{
    return test::RunProgram(QUORVEL_GEN_PATH, args, {.input = std::move(input), .stdoutPath = nullptr});
}

// quorvel-gen's driver run in this process, `input` as its standard input:
// what the program gives, without starting it.
test::ProgramResult RunInProcess(const Args& args, std::optional<std::string> input = std::nullopt)
{
    const cli::Inputs inputs{[&input] { return cli::ReadResult(input.value_or("")); },
                             [](const std::string& path) { return cli::ReadResult(cli::ReadFailure{path}); }};
    test::ProgramResult result;
    result.code = cli::RunDriver(args, inputs, result.out, result.err);
    return result;
}

// How a round trip runs quorvel-gen: started as a program, or in this process.
using Runner = test::ProgramResult (*)(const Args&, std::optional<std::string>);

std::string Str(std::string_view text) { return std::string(text); }
using cli::Dashed;

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i > 0 ? Str(separator) : std::string()) + parts[i];
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// ---- random page states, as quorvel-gen commands ----------------------------

using test::Random;

// A choice by any name the command line takes: index, token or caption.
std::string NameOfChoice(Random& r, const Setting& setting, int c)
{
    const Choice& choice = setting.choices[static_cast<std::size_t>(c)];
    if (!choice.caption.empty() && r.Flip())
        return Str(choice.caption);
    return cli::ChoiceName(setting, c);
}

// Each setting left alone or set to any choice; returns the choice taken.
template <std::size_t N>
std::vector<int> AddSettings(Random& r, Args& args, const std::array<const Setting*, N>& settings)
{
    std::vector<int> choices;
    for (const Setting* setting : settings) {
        int choice = setting->defaultChoice;
        if (!setting->option.name.empty() && r.Flip()) {
            if (setting->option.flagChoice >= 0) {
                choice = setting->option.flagChoice;
                args.push_back(Dashed(setting->option.name));
            } else {
                choice = r.Int(0, setting->ChoiceCount() - 1);
                args.insert(args.end(), {Dashed(setting->option.name), NameOfChoice(r, *setting, choice)});
            }
        }
        choices.push_back(choice);
    }
    return choices;
}

// A wanted frequency the calculator serves from `clk`, as a user might type
// it. Its digits keep it within 1% of clk / d, so it stays above clk / 65537.
std::string RandomWanted(Random& r, std::uint32_t clk)
{
    const double wanted = static_cast<double>(clk) / r.Int(1, 60000);
    char text[64];
    switch (r.Int(0, 3)) {
    case 0:
        if (wanted >= 100)
            return std::to_string(static_cast<long>(wanted));
        [[fallthrough]];
    case 1:
        std::snprintf(text, sizeof text, "%.6g", wanted);
        return text;
    case 2:
        std::snprintf(text, sizeof text, "%.4e", wanted);
        return text;
    default:
        std::snprintf(text, sizeof text, " %.5g ", wanted);
        return text;
    }
}

// Any text a comment may name after an earlier "初值计算": quotes, blanks,
// shell characters and Chinese included.
std::string RandomCommentText(Random& r)
{
    static const std::vector<std::string> kTexts = {"1000", "12.5", "", "abc", "1'0", "$HOME", "a b", "千", "\\n",
                                                    "\"x\"", "`id`", "*"};
    return kTexts[static_cast<std::size_t>(r.Int(0, static_cast<int>(kTexts.size()) - 1))];
}

// A page's command, and whether it takes --no-comments.
struct PageArgs {
    Args args;
    bool commented;
};

PageArgs ClockArgs(Random& r)
{
    Args args = {Str(kPages[0].command)};
    std::vector<int> c = AddSettings(r, args, std::array{&clock::kPll, &clock::kCpuClock, &clock::kAutoWeak});
    // The sleep option only with the sleeping CPU clock, as the page offers it.
    if (c[1] == clock::kSleepCpuClock && r.Flip())
        args.push_back(Dashed(clock::kSleepRuns.option.name));
    return {args, true};
}

PageArgs TimebaseArgs(Random& r)
{
    Args args = {Str(kPages[1].command)};
    AddSettings(r, args, SettingsOf(kTimebaseFields));
    return {args, false};
}

PageArgs TimerArgs(Random& r, TimerId t)
{
    Args args = {Str(kPages[2].command)};
    if (t == TimerId::T1 || r.Flip())
        args.insert(args.end(), {Dashed(timer::kTimer.option.name), Str(timer::TimerName(t))});
    const int source = r.Int(0, timer::SourceCount(t) - 1);
    if (source != timer::StopIndex(t) || r.Flip())
        args.insert(args.end(), {Dashed(timer::kSourceOption), Str(timer::SourceAt(t, source).caption)});
    const std::vector<int> c = AddSettings(r, args, std::array{&timer::kPll2, &timebase::kTmb1});
    const timer::TimerSource& from = timer::SourceAt(t, source);
    const auto clk = timer::SourceFrequency(from, c[0], TimebaseRegisterValue(TimebaseSettings{.tmb1 = c[1]}));
    if (clk) {
        switch (r.Int(0, 3)) {
        case 0:
            break;
        case 1:
            args.insert(args.end(), {Dashed(timer::kReloadOption), std::to_string(r.Int(0, 0xFFFF))});
            if (r.Flip())
                args.insert(args.end(), {Dashed(timer::kWantedOption), RandomCommentText(r)});
            break;
        default:
            args.insert(args.end(), {Dashed(timer::kWantedOption), RandomWanted(r, *clk)});
            break;
        }
    }
    if (r.Flip())
        args.insert(args.end(), {Dashed(timer::kPwmOption), std::to_string(r.Int(0, timer::kPwmMax))});
    return {args, true};
}

PageArgs AdcArgs(Random& r)
{
    Args args = {Str(kPages[3].command)};
    AddSettings(r, args, SettingsOf(kAdcFields));
    return {args, true};
}

PageArgs InterruptArgs(Random& r)
{
    std::vector<std::string> captions;
    for (const interrupt::Source& source : interrupt::kSources) {
        if (r.Int(0, 2) == 0)
            captions.push_back(Str(source.caption));
    }
    Args args = {Str(kPages[4].command)};
    if (!captions.empty())
        args.insert(args.end(), {Dashed(interrupt::kEnableOption), Joined(captions, ",")});
    return {args, false};
}

// Some pages, each at most once (the timer page once for each timer), in any
// order, as generations pasted one after the other.
std::vector<PageArgs> RandomPages(Random& r)
{
    std::vector<PageArgs> pages;
    while (pages.empty()) {
        if (r.Flip())
            pages.push_back(ClockArgs(r));
        if (r.Flip())
            pages.push_back(TimebaseArgs(r));
        for (const TimerId t : {TimerId::T0, TimerId::T1}) {
            if (r.Flip())
                pages.push_back(TimerArgs(r, t));
        }
        if (r.Flip())
            pages.push_back(AdcArgs(r));
        if (r.Flip())
            pages.push_back(InterruptArgs(r));
    }
    std::shuffle(pages.begin(), pages.end(), r.Engine());
    return pages;
}

std::string CommandText(const Args& args) { return Joined(args, " "); }

// The round trip of one state: generated, read back, generated again.
void ExpectCommandsReproduce(const std::vector<PageArgs>& pages, const Args& options, bool comments, Runner run)
{
    std::vector<std::string> texts;
    for (const PageArgs& pageArgs : pages) {
        Args page = options;
        page.insert(page.end(), pageArgs.args.begin(), pageArgs.args.end());
        if (!comments && pageArgs.commented)
            page.push_back(Dashed(cli::kNoCommentsOption));
        const test::ProgramResult generated = run(page, std::nullopt);
        ASSERT_EQ(generated.code, 0) << CommandText(page) << ": " << generated.err;
        texts.push_back(generated.out);
    }
    // One file after the other, as `>>` or one call with several pages joins them.
    const std::string input = Joined(texts, "");

    const test::ProgramResult decoded = run({Str(cli::kDecodeCommand), Dashed(cli::kCommandsOption)}, input);
    ASSERT_EQ(decoded.code, 0) << decoded.err << "\n" << input;
    EXPECT_EQ(decoded.err, "");
    const std::vector<std::string> commands = Lines(decoded.out);
    ASSERT_EQ(commands.size(), pages.size()) << decoded.out;

    std::vector<std::string> outputs;
    for (const std::string& line : commands) {
        const auto words = test::ShellWords(line);
        ASSERT_TRUE(words && !words->empty() && words->front() == cli::kProgram) << line;
        const test::ProgramResult again = run(Args(words->begin() + 1, words->end()), std::nullopt);
        ASSERT_EQ(again.code, 0) << line << ": " << again.err;
        outputs.push_back(again.out);
    }
    EXPECT_EQ(Joined(outputs, ""), input) << decoded.out;

    // The same code as JSON is JSON, with a block for each of its assignments.
    const test::ProgramResult json = run({Str(cli::kDecodeCommand), Dashed(cli::kJsonOption)}, input);
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(test::JsonCheck::Problem(json.out), "") << json.out;
    EXPECT_TRUE(IsValidUtf8(json.out));
}

constexpr int kRounds = 100;

TEST(DecodeCommands, ReproduceWhatQuorvelGenWroteByteForByte)
{
    for (int round = 0; round < kRounds; ++round) {
        const unsigned seed = test::BaseSeed(20240917u) + static_cast<unsigned>(round);
        Random r(seed);
        const std::vector<PageArgs> pages = RandomPages(r);
        for (const Args& options : std::vector<Args>{{}, {Dashed(cli::kGbkOption)}}) {
            for (const bool comments : {true, false}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVEL_DECODE_SEED replays it)" +
                             (options.empty() ? "" : ", GBK") + (comments ? "" : ", without comments"));
                // The first state through the real program, the others in this process.
                ExpectCommandsReproduce(pages, options, comments, round == 0 ? RunGen : RunInProcess);
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

// The commands are words for a real shell too: quotes, dollars and
// backquotes in a comment stay what they are.
TEST(DecodeCommands, RunThroughAShell)
{
    const std::string input =
        "T1_Ctrl = 0x4;\t//定时器选择时钟源为：4096Hz\r\nT1 = 0xFFD7;\t//T1频率设置为：it's $HOME `id` \\ 100Hz\r\n";
    const test::ProgramResult decoded = RunGen({"decode", "--commands"}, input);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out,
              "quorvel-gen timer --timer T1 --source 4096Hz --reload 0xFFD7 --freq 'it'\\''s $HOME `id` \\ 100'\n");

    const std::optional<std::string> sh = test::PosixTool("sh");
    if (!sh)
        GTEST_SKIP() << "no POSIX shell here";
    const std::string program = QUORVEL_GEN_PATH;
    const std::string directory = program.substr(0, program.rfind('/'));
    const test::ProgramResult shell = test::RunProgram(*sh, {"-c", "PATH='" + directory + "':$PATH; " + decoded.out});
    EXPECT_EQ(shell.err, "");
    EXPECT_EQ(shell.out, input);
}

// Commands for comments that quorvel-gen would not write itself run all the
// same, and what it writes without --freq reads back to the same bytes.
struct RerunRow {
    const char* name;
    std::string input;
    std::string commands;
    std::string again;  // what the commands write
    friend void PrintTo(const RerunRow& row, std::ostream* os) { *os << row.name; }
};

class DecodeCommandsRerun : public testing::TestWithParam<RerunRow> {};

TEST_P(DecodeCommandsRerun, WriteWhatTheyShould)
{
    const test::ProgramResult decoded = RunGen({"decode", "--commands"}, GetParam().input);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, GetParam().commands);
    const auto words = test::ShellWords(Lines(decoded.out).at(0));
    ASSERT_TRUE(words && words->size() > 1);
    const test::ProgramResult again = RunGen(Args(words->begin() + 1, words->end()));
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, GetParam().again);
}

const std::string kTimer4096 = "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\n";

INSTANTIATE_TEST_SUITE_P(
    Comments, DecodeCommandsRerun,
    testing::Values(
        RerunRow{"a tab in the wanted frequency, which quorvel-gen refuses to write",
                 kTimer4096 + "T0 = 0xFFD7;\t//T0频率设置为：\t100Hz\r\n",
                 "quorvel-gen timer --source 4096Hz --reload 0xFFD7\n", kTimer4096 + "T0 = 0xFFD7;\r\n"},
        RerunRow{"--reload without --freq, read back", kTimer4096 + "T0 = 0xFFD7;\r\n",
                 "quorvel-gen timer --source 4096Hz --reload 0xFFD7\n", kTimer4096 + "T0 = 0xFFD7;\r\n"},
        RerunRow{"a comment that names no frequency", kTimer4096 + "T0 = 0xFFD7;\t//T0频率设置为：Hz\r\n",
                 "quorvel-gen timer --source 4096Hz --reload 0xFFD7 --freq ''\n", kTimer4096 + "T0 = 0xFFD7;\r\n"}),
    RowName{});

// ---- the report and the JSON of hand-written code ------------------------------

struct ReadRow {
    const char* name;
    Args args;
    std::string input;
    std::string expected;
    friend void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }
};

class DecodeOutput : public testing::TestWithParam<ReadRow> {};

TEST_P(DecodeOutput, ExactBytesAndNothingOnStderr)
{
    const test::ProgramResult result = RunGen(GetParam().args, GetParam().input);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, GetParam().expected);
}

// 时钟 in GBK is CA B1 D6 D3.
const std::string kGbkFirmware =
    "/* clock */\nOSC_Unit\n  = 0217; // \xCA\xB1\xD6\xD3\n"
    "T0_Ctrl = 0X30 ;\nT0 = 45056;  /* from Fosc/2 */\n";

INSTANTIATE_TEST_SUITE_P(
    Decode, DecodeOutput,
    testing::Values(
        ReadRow{"report: octal, split over lines, a GBK comment, the PLL from the code",
                {"decode"},
                kGbkFirmware,
                "line 2: OSC_Unit = 0217 (0x8F, 系统时钟)\n"
                "  PLL Timer (Fosc): 49.152MHz\n"
                "  CPU Clock: 停止（睡眠状态）\n"
                "  自动弱振模式: cleared\n"
                "  睡眠时时钟仍工作: cleared\n"
                "  comment:  时钟\n"
                "\n"
                "line 4: T0_Ctrl = 0X30 (0x30, 定时器)\n"
                "  选择定时器: T0\n"
                "  选择时钟源: Fosc/2\n"
                "\n"
                "line 5: T0 = 45056 (0xB000, 定时器)\n"
                "  clock: 24576000 Hz, from the source Fosc/2 with the PLL at 49.152MHz (from OSC_Unit)\n"
                "  frequency: 1200 Hz (24576000 Hz / 20480 = 1200.000000 Hz)\n"},
        ReadRow{"report: the timebase assumed, a comment that names another value, interrupts",
                {"decode", "-"},
                "T0_Ctrl = 0x1D;\r\nT0 = 0xFFF8;\t//T0频率设置为：2Hz\r\nPWM0 = 010;\r\nINT_Ctrl = 0x0;",
                "line 1: T0_Ctrl = 0x1D (定时器)\n"
                "  选择定时器: T0\n"
                "  选择时钟源: Timebase\n"
                "\n"
                "line 2: T0 = 0xFFF8 (定时器)\n"
                "  clock: 8 Hz, from the source Timebase with TMB1 at 8Hz (assumed as at start-up: no "
                "Timebase_Ctrl in the code)\n"
                "  frequency: 1 Hz (8 Hz / 8 = 1.000000 Hz)\n"
                "  wanted in the comment: 2 Hz, for which \"初值计算\" gives 0xFFFC instead\n"
                "  comment: T0频率设置为：2Hz\n"
                "\n"
                "line 3: PWM0 = 010 (0x8, 定时器)\n"
                "  设置占空比: 8\n"
                "\n"
                "line 4: INT_Ctrl = 0x0 (中断系统)\n"
                "  checked: none\n"
                "  handlers: none\n"},
        ReadRow{"report: a directive right after a BOM",
                {"decode"},
                "\xEF\xBB\xBF#define X Timebase_Ctrl = 9;\nTimebase_Ctrl = 0xF;\n",
                "line 2: Timebase_Ctrl = 0xF (时基)\n"
                "  TMB2: 1024Hz\n"
                "  TMB1: 64Hz\n"},
        ReadRow{"report: control characters in a comment escaped",
                {"decode"},
                "Timebase_Ctrl = 0xF; // \x1B[31mred\t\x7F",
                "line 1: Timebase_Ctrl = 0xF (时基)\n"
                "  TMB2: 1024Hz\n"
                "  TMB1: 64Hz\n"
                "  comment:  \\x1B[31mred\\t\\x7F\n"},
        ReadRow{"report in GBK with --gbk", {"--gbk", "decode"}, "INT_Ctrl = 0x8000;",
                "line 1: INT_Ctrl = 0x8000 (\xD6\xD0\xB6\xCF\xCF\xB5\xCD\xB3)\n"
                "  checked: FIQ_Fosc/1024\n"
                "  handlers: FIQ\n"},
        ReadRow{"JSON: the ADC page, a comment to escape",
                {"decode", "--json"},
                "ADMUX_Ctrl = 3; // \"quoted\" \\ \t\x01",
                "{\n"
                "  \"schema\": 2,\n"
                "  \"encoding\": \"UTF-8\",\n"
                "  \"assignments\": [\n"
                "    {\n"
                "      \"register\": \"ADMUX_Ctrl\",\n"
                "      \"line\": 1,\n"
                "      \"written\": \"3\",\n"
                "      \"value\": 3,\n"
                "      \"form\": \"plain\",\n"
                "      \"read\": true,\n"
                "      \"taken\": true,\n"
                "      \"page\": \"adc\",\n"
                "      \"tab\": \"ADC\",\n"
                "      \"comment\": \" \\\"quoted\\\" \\\\ \\u0009\\u0001\",\n"
                "      \"settings\": [\n"
                "        {\"control\": \"ADCHEdit\", \"kind\": \"list\", \"caption\": \"选择ADC通道\", \"choice\": 3, "
                "\"item\": \"Line2 (IOA2)\", \"checked\": null}\n"
                "      ],\n"
                "      \"reload\": null,\n"
                "      \"pwm\": null,\n"
                "      \"interrupts\": null,\n"
                "      \"handlers\": null\n"
                "    }\n"
                "  ],\n"
                "  \"problems\": []\n"
                "}\n"},
        ReadRow{"JSON: a reload from the PLL, GBK input",
                {"decode", "--json"},
                "T1_Ctrl = 0x0;\t//\xB6\xA8\xCA\xB1\xC6\xF7\r\nT1 = 0xD000;\t//T1\xC6\xB5\xC2\xCA\xC9\xE8\xD6\xC3\xCE\xAA"
                "\xA3\xBA" "1000Hz",
                "{\n"
                "  \"schema\": 2,\n"
                "  \"encoding\": \"GBK\",\n"
                "  \"assignments\": [\n"
                "    {\n"
                "      \"register\": \"T1_Ctrl\",\n"
                "      \"line\": 1,\n"
                "      \"written\": \"0x0\",\n"
                "      \"value\": 0,\n"
                "      \"form\": \"plain\",\n"
                "      \"read\": true,\n"
                "      \"taken\": true,\n"
                "      \"page\": \"timer\",\n"
                "      \"tab\": \"定时器\",\n"
                "      \"comment\": \"定时器\",\n"
                "      \"settings\": [\n"
                "        {\"control\": \"GroupBox2\", \"kind\": \"radio\", \"caption\": \"选择定时器\", \"choice\": 1, "
                "\"item\": \"T1\", \"checked\": null},\n"
                "        {\"control\": \"TimerEdit\", \"kind\": \"list\", \"caption\": \"选择时钟源\", \"choice\": 0, "
                "\"item\": \"Fosc/2\", \"checked\": null}\n"
                "      ],\n"
                "      \"reload\": null,\n"
                "      \"pwm\": null,\n"
                "      \"interrupts\": null,\n"
                "      \"handlers\": null\n"
                "    },\n"
                "    {\n"
                "      \"register\": \"T1\",\n"
                "      \"line\": 2,\n"
                "      \"written\": \"0xD000\",\n"
                "      \"value\": 53248,\n"
                "      \"form\": \"plain\",\n"
                "      \"read\": true,\n"
                "      \"taken\": true,\n"
                "      \"page\": \"timer\",\n"
                "      \"tab\": \"定时器\",\n"
                "      \"comment\": \"T1频率设置为：1000Hz\",\n"
                "      \"settings\": [],\n"
                "      \"reload\": {\n"
                "        \"source\": \"Fosc/2\",\n"
                "        \"clock\": 12288000,\n"
                "        \"pll\": {\"item\": \"24.576MHz\", \"from\": \"assumed\"},\n"
                "        \"timebase\": null,\n"
                "        \"frequency\": 1000,\n"
                "        \"exact_frequency\": \"1000.000000\",\n"
                "        \"wanted\": \"1000\",\n"
                "        \"wanted_gives\": 53248,\n"
                "        \"wanted_agrees\": true\n"
                "      },\n"
                "      \"pwm\": null,\n"
                "      \"interrupts\": null,\n"
                "      \"handlers\": null\n"
                "    }\n"
                "  ],\n"
                "  \"problems\": []\n"
                "}\n"},
        ReadRow{"commands: the PLL a reload was computed with",
                {"decode", "--commands"},
                "OSC_Unit = 0x73;\r\nT0_Ctrl = 0x30;\r\nT0 = 0xB000;\t//T0频率设置为：1000Hz",
                "quorvel-gen clock --pll 40.96MHz --no-comments\n"
                "quorvel-gen timer --source Fosc/2 --pll 40.96MHz --freq 1000\n"},
        ReadRow{"commands: the TMB1 a reload was computed with, and list items by caption",
                {"decode", "--commands"},
                "Timebase_Ctrl = 0x2;\nT0_Ctrl = 0x1D;\nT0 = 0xFFF0;\t//T0频率设置为：2Hz\nDA_Ctrl = 0x138;\n",
                "quorvel-gen timebase --tmb1 32Hz\n"
                "quorvel-gen timer --source Timebase --tmb1 32Hz --freq 2\n"
                "quorvel-gen adc --trigger 'T0或T1锁存' --da0 '通过T1锁存' --da1 '通过T0锁存' --no-comments\n"}),
    RowName{});

// ---- what is refused ----------------------------------------------------------------

struct RefusalRow {
    const char* name;
    Args args;
    std::optional<std::string> input;
    int code;
    std::string err;  // the whole of standard error
    friend void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }
};

class DecodeRefusal : public testing::TestWithParam<RefusalRow> {};

TEST_P(DecodeRefusal, EveryReasonOnStderrAndNothingOnStdout)
{
    const test::ProgramResult result = RunGen(GetParam().args, GetParam().input);
    EXPECT_EQ(result.code, GetParam().code);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().err);
}

const std::string kTryDecode = "Try \"quorvel-gen decode --help\".\n";

INSTANTIATE_TEST_SUITE_P(
    Decode, DecodeRefusal,
    testing::Values(
        RefusalRow{"no register at all", {"decode"}, "int main(void) { return 0; }", 1,
                   "quorvel-gen: no register assignment found\n"},
        RefusalRow{"empty input", {"decode", "--json"}, "", 1, "quorvel-gen: no register assignment found\n"},
        RefusalRow{"nothing read: every reason, in the order of the lines",
                   {"decode", "--commands"},
                   "PWM1 = 3;\nOSC_Unit = 0x113;\nINT_Ctrl |= 0x40;\n",
                   1,
                   "quorvel-gen: line 1: PWM1: needs T1_Ctrl: without the clock source the timer page cannot be set\n"
                   "quorvel-gen: line 2: OSC_Unit: bits 0x100 are set, which no setting of the page sets\n"
                   "quorvel-gen: line 3: INT_Ctrl: is changed with |=, not set: the value it ends with is not known\n"},
        RefusalRow{"only code the preprocessor drops", {"decode"}, "#if 0\nINT_Ctrl = 0x80;\n#endif\n", 1,
                   "quorvel-gen: no register assignment found\n"},
        RefusalRow{"GBK text in a reason comes out in UTF-8", {"decode"}, "OSC_Unit = \xCA\xB1\xD6\xD3;", 1,
                   "quorvel-gen: line 1: OSC_Unit: is set to 时钟: a macro or a variable, whose value is not known "
                   "here\n"},
        RefusalRow{"control characters in a reason escaped", {"decode"}, "T0_Ctrl = 0x34 \x1B[2J;", 1,
                   "quorvel-gen: line 1: T0_Ctrl: is set to 0x34 \\x1B[2J, which is neither an integer literal nor "
                   "a constant expression of literals\n"},
        RefusalRow{"a file that does not exist", {"decode", "/nonexistent/firmware.c"}, std::nullopt, 1,
                   "quorvel-gen: cannot read \"/nonexistent/firmware.c\": No such file or directory\n"},
        RefusalRow{"a file named in Chinese that does not exist", {"decode", "/nonexistent/固件 时钟.c"}, std::nullopt,
                   1, "quorvel-gen: cannot read \"/nonexistent/固件 时钟.c\": No such file or directory\n"},
        RefusalRow{"a directory", {"decode", "--", "/"}, std::nullopt, 1, "quorvel-gen: cannot read \"/\": Is a directory\n"},
        RefusalRow{"two files", {"decode", "a.c", "b.c"}, std::nullopt, 2,
                   "quorvel-gen decode: unexpected argument \"b.c\" after the file to read\n" + kTryDecode},
        RefusalRow{"--json and --commands", {"decode", "--json", "--commands"}, "INT_Ctrl = 0;", 2,
                   "quorvel-gen decode: --json and --commands exclude each other\n" + kTryDecode},
        RefusalRow{"JSON in GBK", {"--gbk", "decode", "--json"}, "INT_Ctrl = 0;", 2,
                   "quorvel-gen decode: --json writes UTF-8 only; --gbk is for the report\n" + kTryDecode},
        RefusalRow{"commands in GBK", {"decode", "--commands", "--gbk"}, "INT_Ctrl = 0;", 2,
                   "quorvel-gen decode: --commands writes UTF-8 only; --gbk is for the report\n" + kTryDecode},
        RefusalRow{"an option of a page", {"decode", "--pll", "1"}, "INT_Ctrl = 0;", 2,
                   "quorvel-gen decode: unknown option --pll\n" + kTryDecode}),
    RowName{});

// ---- what is read in part ------------------------------------------------------------

struct PartRow {
    const char* name;
    Args args;
    std::string input;
    std::string out;  // the whole of standard output
    std::string err;  // the whole of standard error
    friend void PrintTo(const PartRow& row, std::ostream* os) { *os << row.name; }
};

class DecodeInPart : public testing::TestWithParam<PartRow> {};

// What was read on stdout, why the rest was not on stderr, and exit status 3.
TEST_P(DecodeInPart, ReadsWhatItCanAndNamesTheRest)
{
    const test::ProgramResult result = RunGen(GetParam().args, GetParam().input);
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, GetParam().err);
}

// Firmware as it is written by hand: a macro, an expression, a compound
// assignment, a register set in two functions, an old value under #if 0.
const std::string kHandWritten =
    "#define TIMER_RELOAD 0xFFD7\n"
    "void InitClock(void) { OSC_Unit = 0x13; }\n"
    "void InitTimer(void)\n"
    "{\n"
    "    T0_Ctrl = 0x34;\n"
    "    T0 = TIMER_RELOAD;\n"
    "#if 0\n"
    "    INT_Ctrl = 0x0004;\n"
    "#endif\n"
    "    INT_Ctrl = 0x2000 | 0x80;\n"
    "    INT_Ctrl |= 0x0004;\n"
    "}\n"
    "void Sleep(void) { OSC_Unit = 0x8F; }\n";

const std::string kHandWrittenReasons =
    "quorvel-gen: line 6: T0: is set to TIMER_RELOAD: a macro or a variable, whose value is not known here\n"
    "quorvel-gen: line 11: INT_Ctrl: is changed with |=, not set: the value it ends with is not known\n";

// A lone CR, a line joined by a backslash and a comment never closed are
// found only once the whole text is read, around a line read at once.
const std::string kWholeTextProblems = "OSC_Unit = 0x13;\nint a;\rint b;\nx = 1; \\\ny = 2;\nT0 = X;\n/* open\n";

INSTANTIATE_TEST_SUITE_P(
    Decode, DecodeInPart,
    testing::Values(
        PartRow{"report of hand-written firmware",
                {"decode"},
                kHandWritten,
                "line 2: OSC_Unit = 0x13 (系统时钟)\n"
                "  PLL Timer (Fosc): 24.576MHz\n"
                "  CPU Clock: Fosc/8\n"
                "  自动弱振模式: checked\n"
                "  睡眠时时钟仍工作: checked\n"
                "  not taken: the page takes line 13\n"
                "\n"
                "line 5: T0_Ctrl = 0x34 (定时器)\n"
                "  选择定时器: T0\n"
                "  选择时钟源: 4096Hz\n"
                "\n"
                "line 6: T0 = TIMER_RELOAD (定时器): not read\n"
                "\n"
                "line 8: INT_Ctrl = 0x0004 (中断系统): not read, the preprocessor drops it\n"
                "\n"
                "line 10: INT_Ctrl = 0x2000 | 0x80 (0x2080, 中断系统)\n"
                "  checked: FIQ_T0, IRQ3_KEY\n"
                "  handlers: FIQ, IRQ3\n"
                "  not taken: the page takes line 11\n"
                "\n"
                "line 11: INT_Ctrl |= 0x0004 (中断系统): not read\n"
                "\n"
                "line 13: OSC_Unit = 0x8F (系统时钟)\n"
                "  PLL Timer (Fosc): 49.152MHz\n"
                "  CPU Clock: 停止（睡眠状态）\n"
                "  自动弱振模式: cleared\n"
                "  睡眠时时钟仍工作: cleared\n"
                "  taken: the last of 2 assignments\n",
                kHandWrittenReasons},
        PartRow{"commands of the pages read",
                {"decode", "--commands"},
                kHandWritten,
                "quorvel-gen clock --pll 49.152MHz --cpu '停止（睡眠状态）' --strong --sleep-stops --no-comments\n",
                kHandWrittenReasons},
        PartRow{"an unterminated comment",
                {"decode"},
                "Timebase_Ctrl = 3;\n/* INT_Ctrl = 0x80;\n",
                "line 1: Timebase_Ctrl = 3 (0x3, 时基)\n"
                "  TMB2: 128Hz\n"
                "  TMB1: 64Hz\n",
                "quorvel-gen: line 2: a comment opened with /* is never closed: the rest of the text is read as a "
                "comment\n"},
        PartRow{"one message a line and kind",
                {"decode", "--commands"},
                "Timebase_Ctrl = 3;\nT0 = 1; T0 = 2; T0 = 3;\n",
                "quorvel-gen timebase --tmb1 64Hz\n",
                "quorvel-gen: line 2: T0: needs T0_Ctrl: without the clock source the timer page cannot be set (and 2 "
                "more like it on this line)\n"},
        PartRow{"problems of the whole text in the order of the lines too",
                {"decode", "--commands"},
                kWholeTextProblems,
                "quorvel-gen clock --no-comments\n",
                "quorvel-gen: line 2: a CR without an LF after it: the compiler ends the line there, the code reader "
                "only at an LF, so the code after it may be read otherwise than it is compiled; give the file LF or "
                "CR LF line breaks\n"
                "quorvel-gen: line 3: a backslash ends the line outside a comment or a directive: the compiler joins "
                "the next line to it, the code reader does not, so the code around it may be read otherwise than it "
                "is compiled\n"
                "quorvel-gen: line 5: T0: is set to X: a macro or a variable, whose value is not known here\n"
                "quorvel-gen: line 6: a comment opened with /* is never closed: the rest of the text is read as a "
                "comment\n"}),
    RowName{});

// The JSON of code read in part lists the problems too.
TEST(DecodeInPartJson, ListsTheProblems)
{
    const test::ProgramResult result = RunGen({"decode", "--json"}, "INT_Ctrl = 0x80;\nT0 = X;\n");
    EXPECT_EQ(result.code, 3);
    const std::string problems = result.out.substr(result.out.find("\"problems\""));
    EXPECT_EQ(problems,
              "\"problems\": [\n"
              "    {\"kind\": \"name_in_value\", \"line\": 2, \"register\": \"T0\", \"message\": \"is set to X: a macro or "
              "a variable, whose value is not known here\", \"more\": 0}\n"
              "  ]\n"
              "}\n");
    EXPECT_NE(result.out.find("\"read\": false"), std::string::npos) << result.out;

    const test::ProgramResult late = RunGen({"decode", "--json"}, kWholeTextProblems);
    EXPECT_EQ(late.code, 3);
    std::vector<std::string> kinds;
    for (std::size_t at = late.out.find("\"problems\""); (at = late.out.find("\"kind\": \"", at)) != std::string::npos;) {
        at += 9;
        kinds.push_back(late.out.substr(at, late.out.find('"', at) - at));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"lone_cr", "joined_line", "name_in_value", "unterminated_comment"}))
        << late.out;
}

// An input without end is refused once it passes the limit, before it
// fills the memory; one at the limit is read.
TEST(DecodeInput, AnInputOverTheLimitIsRefused)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    constexpr std::size_t kMost = std::size_t{2} << 20;
    const std::string text(kMost, 'x');
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
    std::rewind(file.get());
    const cli::ReadResult whole = cli::ReadAll(file.get(), kMost);
    ASSERT_TRUE(std::holds_alternative<std::string>(whole));
    EXPECT_EQ(std::get<std::string>(whole), text);
    ASSERT_EQ(std::fputc('x', file.get()), 'x');
    std::rewind(file.get());
    const cli::ReadResult over = cli::ReadAll(file.get(), kMost);
    ASSERT_TRUE(std::holds_alternative<cli::ReadFailure>(over));
    EXPECT_EQ(std::get<cli::ReadFailure>(over).reason, "larger than 2 MiB, more than any C source");
}

// Hostile inputs, scaled down: the messages stay one a line and kind, and
// the output grows with the input alone.
TEST(DecodeHostileInput, MessagesAndOutputStayBounded)
{
    std::string oneLine;
    for (int i = 0; i < 16000; ++i)
        oneLine += "T0=" + std::to_string(i) + ";";
    const test::ProgramResult statements = RunGen({"decode"}, oneLine);
    EXPECT_EQ(statements.code, 1);
    EXPECT_EQ(Lines(statements.err).size(), 1u) << statements.err.substr(0, 400);

    std::string chain;
    for (int i = 0; i < 32000; ++i)
        chain += "T0=";
    const test::ProgramResult chained = RunGen({"decode"}, chain + "5;");
    EXPECT_EQ(chained.code, 1);
    EXPECT_LT(chained.err.size(), 400u) << chained.err.substr(0, 400);
}

// ---- quoting for the shell ------------------------------------------------------------

struct QuoteRow {
    const char* name;
    std::string word;
    std::string quoted;
    friend void PrintTo(const QuoteRow& row, std::ostream* os) { *os << row.name; }
};

class ShellQuoting : public testing::TestWithParam<QuoteRow> {};

// No raw control byte reaches the terminal, and bash reads the word back as it was.
TEST_P(ShellQuoting, KeepsControlBytesOffTheTerminal)
{
    const std::string quoted = cli::ShellWord(GetParam().word);
    EXPECT_EQ(quoted, GetParam().quoted);
    EXPECT_TRUE(std::none_of(quoted.begin(), quoted.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    })) << quoted;
    const std::optional<std::string> bash = test::PosixTool("bash");
    if (bash && GetParam().word.find('\0') == std::string::npos) {  // no shell passes a NUL in an argument
        const test::ProgramResult shell = test::RunProgram(*bash, {"-c", "printf %s " + quoted});
        EXPECT_EQ(shell.out, GetParam().word);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decode, ShellQuoting,
    testing::Values(QuoteRow{"plain", "4096Hz", "4096Hz"},
                    QuoteRow{"blank and quote", "it's 1", "'it'\\''s 1'"},
                    QuoteRow{"escape", "1\x1B[2J00", "$'1\\033[2J00'"},
                    QuoteRow{"bell, tab and delete", "\a\t\x7F", "$'\\007\\011\\177'"},
                    QuoteRow{"quote and backslash beside a control byte", "'\\\x01", "$'\\'\\\\\\001'"},
                    QuoteRow{"NUL", std::string("a\0b", 3), "$'a\\000b'"},
                    QuoteRow{"UTF-8 beside a control byte", "频率\x1B", "$'频率\\033'"}),
    RowName{});

// A comment's control bytes never reach the printed command: quorvel-gen
// refuses to write them into code, so the command leaves that text out (and
// any argument with such bytes would stand quoted, as ShellQuoting shows).
TEST(DecodeCommands, LeaveOutControlBytes)
{
    const test::ProgramResult decoded =
        RunGen({"decode", "--commands"}, "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：\x1B]0;x\x07 100Hz");
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "quorvel-gen timer --source 4096Hz --reload 0xFFD7\n");
}

// A file named in Chinese, in a folder whose name has a blank: the name
// reaches the program whole and the file opens.
TEST(DecodeInput, AFileNamedInChinese)
{
    namespace fs = std::filesystem;
    const auto utf8Path = [](const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); };
    const fs::path folder =
        fs::temp_directory_path() / utf8Path("quorvel 固件 " + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const fs::path file = folder / utf8Path("中断 设置.c");
    std::ofstream(file, std::ios::binary) << "INT_Ctrl = 0x2;\r\n";
    const std::u8string name = file.u8string();
    const test::ProgramResult result = RunGen({"decode", "--commands", std::string(name.begin(), name.end())});
    fs::remove_all(folder);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "quorvel-gen interrupt --enable IRQ6_TMB1\n");
    EXPECT_EQ(result.code, 0);
}

// ---- a long output goes out as it is made ----------------------------------------------

// The report and the JSON are handed out piece by piece: what is held while
// they are written stays a small part of an output several times the input,
// and the pieces are the bytes that would be held whole.
TEST(DecodeStreaming, HoldsLittleOfALongOutput)
{
    const std::string text = test::RealisticFirmware(3000, 100);
    const std::size_t mostHeld = text.size() / 4 + 256u * 1024;
    for (const cli::DecodeForm form : {cli::DecodeForm::Report, cli::DecodeForm::Json}) {
        std::size_t largestPiece = 0;
        const test::AllocationPeak held;
        const cli::DecodeOutput out = cli::WriteDecoded(text, form, [&largestPiece](std::string_view piece) {
            largestPiece = std::max(largestPiece, piece.size());
            return true;
        });
        const std::size_t peak = held.Bytes();
        EXPECT_EQ(out.text, "");
        EXPECT_EQ(out.counts.problems, 30u);
        EXPECT_LT(largestPiece, 256u * 1024);

        const cli::DecodeOutput whole = cli::WriteDecoded(text, form);
        std::string written;
        cli::WriteDecoded(text, form, [&written](std::string_view piece) {
            written += piece;
            return true;
        });
        EXPECT_EQ(written, whole.text);
        EXPECT_GT(whole.text.size(), 2 * mostHeld);  // held whole, it would not fit
        // The reasons are kept for standard error; the output is not.
        EXPECT_LT(peak, mostHeld) << "held " << peak << " for an output of " << whole.text.size();
    }
}

// Nothing read: nothing is handed out.
TEST(DecodeStreaming, NothingForCodeThatDoesNotRead)
{
    bool called = false;
    const cli::DecodeOutput out = cli::WriteDecoded("T0 = 1;\nT0 = X;\n", cli::DecodeForm::Json, [&called](std::string_view) {
        called = true;
        return true;
    });
    EXPECT_TRUE(out.NothingRead());
    EXPECT_FALSE(called);
}

// The program streams its standard output; a writer that fails is no success.
TEST(DecodeStreaming, ThroughTheDriver)
{
    const cli::Inputs inputs{[] { return cli::ReadResult("INT_Ctrl = 0x80;\nT0 = X;\n"); },
                             [](const std::string&) { return cli::ReadResult(std::string()); }};
    std::string streamed;
    cli::Outputs outputs;
    outputs.standardOutput = [&streamed](std::string_view piece) {
        streamed += piece;
        return true;
    };
    std::string out;
    std::string err;
    EXPECT_EQ(cli::RunDriver({"decode"}, inputs, out, err, outputs), cli::kExitPartlyRead);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(streamed.starts_with("line 1: INT_Ctrl = 0x80")) << streamed;
    EXPECT_EQ(err, "quorvel-gen: line 2: T0: is set to X: a macro or a variable, whose value is not known here\n");

    std::string held;
    EXPECT_EQ(cli::RunDriver({"decode"}, inputs, held, err), cli::kExitPartlyRead);
    EXPECT_EQ(held, streamed);

    outputs.standardOutput = [](std::string_view) {
        errno = ENOSPC;
        return false;
    };
    EXPECT_EQ(cli::RunDriver({"decode"}, inputs, out, err, outputs), cli::kExitGenerationFailed);
    EXPECT_EQ(err, "quorvel-gen: cannot write standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
}

// FILE names the file to read; "-" and no FILE name standard input.
TEST(DecodeInput, FileOrStandardInput)
{
    std::vector<std::string> asked;
    const cli::Inputs inputs{[] { return cli::ReadResult("INT_Ctrl = 0x1;"); },
                             [&asked](const std::string& path) {
                                 asked.push_back(path);
                                 return cli::ReadResult("INT_Ctrl = 0x2;");
                             }};
    const auto enabled = [&inputs](const Args& args) {
        std::string out;
        std::string err;
        EXPECT_EQ(cli::RunDriver(args, inputs, out, err), cli::kExitSuccess) << err;
        return Lines(out).at(1);
    };
    EXPECT_EQ(enabled({"decode"}), "  checked: IRQ6_TMB2");
    EXPECT_EQ(enabled({"decode", "-"}), "  checked: IRQ6_TMB2");
    EXPECT_EQ(enabled({"decode", "fw.c"}), "  checked: IRQ6_TMB1");
    EXPECT_EQ(enabled({"decode", "--", "-x.c"}), "  checked: IRQ6_TMB1");
    EXPECT_EQ(asked, (std::vector<std::string>{"fw.c", "-x.c"}));
}

}  // namespace
}  // namespace quorvel
