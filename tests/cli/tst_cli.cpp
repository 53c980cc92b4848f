// quorvel-gen end to end (the real executable, its bytes and exit codes) and
// its option mapping through RunDriver. Its help and manual page are held
// against the page model in tst_cli_help.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/driver.h"
#include "cli/options.h"
#include "generator/errors.h"
#include "generator/page_model.h"
#include "generator/settings.h"
#include "generator/utf8.h"
#include "header/header_lines.h"
#include "tests/cli/run_program.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;
using test::RunProgram;
using Args = std::vector<std::string>;

test::ProgramResult RunGen(const Args& args) { return RunProgram(QUORVEL_GEN_PATH, args); }

std::string Str(std::string_view text) { return std::string(text); }

// ---- what comes out ---------------------------------------------------------

struct OutputRow {
    const char* name;
    Args args;
    std::string expected;
    friend void PrintTo(const OutputRow& row, std::ostream* os) { *os << row.name; }
};

class Output : public testing::TestWithParam<OutputRow> {};

TEST_P(Output, ExactBytesOnStdoutAndNothingElse)
{
    ASSERT_FALSE(GetParam().expected.empty());  // the header text included
    const test::ProgramResult result = RunGen(GetParam().args);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, GetParam().expected);
}

// 时钟为 = CA B1 D6 D3 CE AA, 自动弱振 = D7 D4 B6 AF C8 F5 D5 F1 in GBK.
const std::string kGbkClock =
    "OSC_Unit = 0x13;\t//PLL\xCA\xB1\xD6\xD3\xCE\xAA:24.576MHz;CPU\xCA\xB1\xD6\xD3\xCE\xAA:Fosc/8;"
    "\xD7\xD4\xB6\xAF\xC8\xF5\xD5\xF1";
const std::string kAdcDefaults =
    "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
    "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存";

INSTANTIATE_TEST_SUITE_P(
    Commands, Output,
    testing::Values(
        OutputRow{"clock defaults", {"clock"}, "OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振\r\n"},
        OutputRow{"clock as in the README", {"clock", "--pll", "1", "--cpu", "0"},
                  "OSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振\r\n"},
        OutputRow{"clock by captions", {"clock", "--pll", "20.48MHz", "--cpu", "fosc"},
                  "OSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振\r\n"},
        OutputRow{"clock sleeping CPU, clock stops in sleep, strong, 49.152MHz",
                  {"clock", "--pll", "4", "--cpu", "7", "--strong", "--sleep-stops"},
                  "OSC_Unit = 0x8F;\t//PLL时钟为:49.152MHz;CPU时钟为:停止（睡眠状态）;强振;睡眠时时钟停止\r\n"},
        OutputRow{"clock sleeping CPU by its Chinese caption", {"clock", "--cpu", "停止（睡眠状态）", "--no-comments"},
                  "OSC_Unit = 0x17;\r\n"},
        OutputRow{"clock with --opt=value and a leading zero", {"clock", "--pll=2", "--cpu=01", "--no-comments"},
                  "OSC_Unit = 0x51;\r\n"},
        OutputRow{"the last of a repeated option counts", {"clock", "--pll", "1", "--pll", "2", "--no-comments"},
                  "OSC_Unit = 0x53;\r\n"},
        OutputRow{"-- ends the options before the command", {"--", "clock", "--no-comments"}, "OSC_Unit = 0x13;\r\n"},
        OutputRow{"timebase 1024Hz and 64Hz", {"timebase", "--tmb2", "3", "--tmb1", "3"}, "Timebase_Ctrl = 0xF;\r\n"},
        OutputRow{"timebase by captions", {"timebase", "--tmb2", "1024Hz", "--tmb1", "64hz"}, "Timebase_Ctrl = 0xF;\r\n"},
        OutputRow{"reload 4096Hz wanted 100", {"reload", "--source", "4096Hz", "--freq", "100"}, "0xFFD7 99\n"},
        OutputRow{"reload Fosc/2 wanted 1228.8 rounds as a double", {"reload", "--source", "Fosc/2", "--freq", "1228.8"},
                  "0xD8EF 1228\n"},
        OutputRow{"reload Timebase at the stored 64Hz", {"reload", "--source", "Timebase", "--freq", "1", "--tmb1", "3"},
                  "0xFFC0 1\n"},
        OutputRow{"reload Timebase with the stored TMB1 by caption",
                  {"reload", "--source", "timebase", "--freq=1", "--tmb1", "64Hz"}, "0xFFC0 1\n"},
        OutputRow{"reload T1 Fosc/256 at 40.96MHz",
                  {"reload", "--timer", "T1", "--source", "Fosc/256", "--pll", "3", "--freq", "1000"}, "0xFF60 1000\n"},
        OutputRow{"reload PLL by caption", {"reload", "--source", "Fosc/2", "--pll", "40.96MHz", "--freq", "1000"},
                  "0xB000 1000\n"},
        // The error beside the answer; the answer stays the calculator's.
        OutputRow{"reload --explain: 1000 from 4096Hz, the value above is closer",
                  {"reload", "--source", "4096Hz", "--freq", "1000", "--explain"},
                  "0xFFFB 819\n"
                  "exact frequency: 819.200000 Hz\n"
                  "error: -180.800000 Hz, -18.0800%\n"
                  "reload - 1: 0xFFFA, 682.666667 Hz, error -317.333333 Hz, -31.7333%\n"
                  "reload + 1: 0xFFFC, 1024.000000 Hz, error +24.000000 Hz, +2.4000%\n"
                  "closest: 0xFFFC\n"},
        OutputRow{"reload --explain at the highest reload, from the PLL and T1",
                  {"reload", "--explain", "--timer", "T1", "--source", "Fosc/256", "--pll", "3", "--freq", "1e9"},
                  "0xFFFF 160000\n"
                  "exact frequency: 160000.000000 Hz\n"
                  "error: -999840000.000000 Hz, -99.9840%\n"
                  "reload - 1: 0xFFFE, 80000.000000 Hz, error -999920000.000000 Hz, -99.9920%\n"
                  "reload + 1: none (0xFFFF is the highest reload)\n"
                  "closest: 0xFFFF\n"},
        OutputRow{"timer default source STOP, no reload line", {"timer"}, "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP\r\n"},
        OutputRow{"timer computable source without --freq, no reload line", {"timer", "--source", "Fosc/2"},
                  "T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2\r\n"},
        OutputRow{"timer with reload and PWM", {"timer", "--source", "4096Hz", "--freq", "100", "--pwm", "07"},
                  "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\r\nPWM0 = 7;\r\n"},
        // Edit2 as an earlier "初值计算" left it, Edit1 changed since: any text in the comment.
        OutputRow{"timer --reload with a comment frequency it does not give",
                  {"timer", "--source", "4096Hz", "--reload", "0xFFFC", "--freq", "1000"},
                  "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFFC;\t//T0频率设置为：1000Hz\r\n"},
        OutputRow{"timer --reload in decimal, the comment's text not a number",
                  {"timer", "--timer", "T1", "--source", "Fosc/2", "--reload", "65532", "--freq", "fast 'n' slow"},
                  "T1_Ctrl = 0x0;\t//定时器选择时钟源为：Fosc/2\r\nT1 = 0xFFFC;\t//T1频率设置为：fast 'n' slowHz\r\n"},
        // Without a wanted frequency the reload line has no comment, not one that names none.
        OutputRow{"timer --reload without --freq: no comment on the reload line",
                  {"timer", "--source", "4096Hz", "--reload", "0xFFD7", "--pwm", "3"},
                  "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\r\nPWM0 = 3;\r\n"},
        OutputRow{"timer --reload with an empty --freq: no comment either",
                  {"timer", "--source", "2Hz", "--reload", "0", "--freq="},
                  "T0_Ctrl = 0x2D;\t//定时器选择时钟源为：2Hz\r\nT0 = 0x0;\r\n"},
        OutputRow{"timer --reload wins over the calculator, without comments",
                  {"timer", "--source", "4096Hz", "--freq", "100", "--reload", "0XFFD8", "--no-comments"},
                  "T0_Ctrl = 0x34;\r\nT0 = 0xFFD8;\r\n"},
        OutputRow{"timer T1 without comments",
                  {"timer", "--timer", "T1", "--source", "32768Hz", "--freq", "1", "--pwm", "15", "--no-comments"},
                  "T1_Ctrl = 0x2;\r\nT1 = 0x8000;\r\nPWM1 = 15;\r\n"},
        OutputRow{"timer t1 and the source without case", {"timer", "--timer", "t1", "--source", "fosc/2"},
                  "T1_Ctrl = 0x0;\t//定时器选择时钟源为：Fosc/2\r\n"},
        OutputRow{"timer Timebase source from the stored TMB1",
                  {"timer", "--source", "Timebase", "--tmb1", "2", "--freq", "1", "--no-comments"},
                  "T0_Ctrl = 0x1D;\r\nT0 = 0xFFE0;\r\n"},
        OutputRow{"adc defaults", {"adc"}, kAdcDefaults + "\r\n"},
        OutputRow{"adc every control changed",
                  {"adc", "--vref-out", "--vdd-ref", "--no-mic", "--agc", "--current", "3", "--channel", "7", "--trigger",
                   "3", "--da0", "2", "--da1", "1"},
                  "AD_Ctrl = 0x3F;\t//\r\nADMUX_Ctrl = 0x7;\t//ADC通道选择为Line6 (IOA6)\r\n"
                  "DA_Ctrl = 0x138;\t//ADC触发方式为T0或T1锁存;DA0触发方式为通过T1锁存;DA1触发方式为通过T0锁存\r\n"},
        OutputRow{"adc lists and the current by captions",
                  {"adc", "--current", "3mA@VDD = 3V", "--channel", "line6 (ioa6)", "--trigger", "T0或T1锁存", "--da0",
                   "通过T1锁存", "--da1", "通过T0锁存"},
                  "AD_Ctrl = 0x1B9;\t//\r\nADMUX_Ctrl = 0x7;\t//ADC通道选择为Line6 (IOA6)\r\n"
                  "DA_Ctrl = 0x138;\t//ADC触发方式为T0或T1锁存;DA0触发方式为通过T1锁存;DA1触发方式为通过T0锁存\r\n"},
        OutputRow{"interrupt FIQ_T0 and FIQ_T1 share one handler", {"interrupt", "--enable", "FIQ_T0,FIQ_T1"},
                  "INT_Ctrl = 0x2800;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n"},
        OutputRow{"interrupt repeated --enable", {"interrupt", "--enable", "IRQ3_KEY", "--enable", "IRQ6_TMB2"},
                  "INT_Ctrl = 0x81;\r\n\r\n\r\nvoid IRQ3(void) __attribute__ ((ISR));\r\n \r\n"
                  "void IRQ6(void) __attribute__ ((ISR));\r\n \r\n"},
        OutputRow{"interrupt captions with blanks around the commas", {"interrupt", "--enable", " FIQ_T0 ,\tFIQ_T1 , "},
                  "INT_Ctrl = 0x2800;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n"},
        OutputRow{"interrupt empty list items skipped", {"interrupt", "--enable", ",,fiq_t0,"},
                  "INT_Ctrl = 0x2000;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n"},
        OutputRow{"interrupt nothing enabled", {"interrupt"}, "INT_Ctrl = 0x0;\r\n\r\n\r\n"},
        OutputRow{"clock in GBK, --gbk before the command", {"--gbk", "clock"}, kGbkClock + "\r\n"},
        OutputRow{"clock in GBK, --gbk after the command", {"clock", "--gbk"}, kGbkClock + "\r\n"},
        OutputRow{"sleeping CPU in GBK: fullwidth parentheses", {"--gbk", "clock", "--cpu", "7"},
                  "OSC_Unit = 0x17;\t//PLL\xCA\xB1\xD6\xD3\xCE\xAA:24.576MHz;CPU\xCA\xB1\xD6\xD3\xCE\xAA:"
                  "\xCD\xA3\xD6\xB9\xA3\xA8\xCB\xAF\xC3\xDF\xD7\xB4\xCC\xAC\xA3\xA9;"
                  "\xD7\xD4\xB6\xAF\xC8\xF5\xD5\xF1;\xCB\xAF\xC3\xDF\xCA\xB1\xCA\xB1\xD6\xD3\xC8\xD4\xB9\xA4\xD7\xF7\r\n"},
        // Several pages in one call: each as a file of its own holds it, one after the other.
        OutputRow{"three pages, as a firmware build asks for them",
                  {"clock", "--pll", "4", "--", "timer", "--source", "4096Hz", "--freq", "100", "--", "interrupt",
                   "--enable", "FIQ_T0"},
                  "OSC_Unit = 0x93;\t//PLL时钟为:49.152MHz;CPU时钟为:Fosc/8;自动弱振\r\n"
                  "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\r\n"
                  "INT_Ctrl = 0x2000;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n"},
        OutputRow{"pages in the order of the tabs, whatever order they are given in",
                  {"interrupt", "--", "clock", "--no-comments"}, "OSC_Unit = 0x13;\r\nINT_Ctrl = 0x0;\r\n\r\n\r\n"},
        OutputRow{"a page given twice keeps the order given",
                  {"timer", "--timer", "T1", "--source", "4096Hz", "--no-comments", "--", "adc", "--no-comments", "--",
                   "timer", "--source", "2Hz", "--no-comments", "--", "timebase"},
                  "Timebase_Ctrl = 0x0;\r\nT1_Ctrl = 0x4;\r\nT0_Ctrl = 0x2D;\r\n"
                  "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;\r\n"},
        OutputRow{"--gbk among one page's options turns the whole output", {"clock", "--cpu", "7", "--", "timebase", "--gbk"},
                  "OSC_Unit = 0x17;\t//PLL\xCA\xB1\xD6\xD3\xCE\xAA:24.576MHz;CPU\xCA\xB1\xD6\xD3\xCE\xAA:"
                  "\xCD\xA3\xD6\xB9\xA3\xA8\xCB\xAF\xC3\xDF\xD7\xB4\xCC\xAC\xA3\xA9;"
                  "\xD7\xD4\xB6\xAF\xC8\xF5\xD5\xF1;\xCB\xAF\xC3\xDF\xCA\xB1\xCA\xB1\xD6\xD3\xC8\xD4\xB9\xA4\xD7\xF7\r\n"
                  "Timebase_Ctrl = 0x0;\r\n"},
        // The window's timer reads what the last timebase generation stored; the pages of one call alike.
        OutputRow{"the Timebase source runs at the TMB1 of the call's timebase page",
                  {"timebase", "--tmb1", "64Hz", "--", "timer", "--source", "Timebase", "--freq", "1", "--no-comments"},
                  "Timebase_Ctrl = 0x3;\r\nT0_Ctrl = 0x1D;\r\nT0 = 0xFFC0;\r\n"},
        OutputRow{"the timebase page given after the timer is generated before it",
                  {"timer", "--source", "Timebase", "--freq", "1", "--no-comments", "--", "timebase", "--tmb1", "2"},
                  "Timebase_Ctrl = 0x2;\r\nT0_Ctrl = 0x1D;\r\nT0 = 0xFFE0;\r\n"},
        OutputRow{"the timer's --tmb1 may repeat the timebase page's",
                  {"timebase", "--tmb1", "3", "--", "timer", "--source", "Timebase", "--tmb1", "64hz", "--freq", "1",
                   "--no-comments"},
                  "Timebase_Ctrl = 0x3;\r\nT0_Ctrl = 0x1D;\r\nT0 = 0xFFC0;\r\n"},
        // The window shows one PLL on the clock and the timer page; the pages of one call alike.
        OutputRow{"the timer's calculator runs at the PLL of the call's clock page",
                  {"timer", "--source", "Fosc/2", "--freq", "1000", "--no-comments", "--", "clock", "--pll", "4",
                   "--no-comments"},
                  "OSC_Unit = 0x93;\r\nT0_Ctrl = 0x30;\r\nT0 = 0xA000;\r\n"},
        OutputRow{"the timer's --pll may repeat the clock page's",
                  {"clock", "--pll", "4", "--no-comments", "--", "timer", "--source", "Fosc/2", "--freq", "1000",
                   "--pll", "49.152MHz", "--no-comments"},
                  "OSC_Unit = 0x93;\r\nT0_Ctrl = 0x30;\r\nT0 = 0xA000;\r\n"},
        OutputRow{"-- as the value of an option separates nothing",
                  {"timer", "--source", "4096Hz", "--reload", "5", "--freq", "--", "--no-comments"},
                  "T0_Ctrl = 0x34;\r\nT0 = 0x5;\r\n"},
        OutputRow{"header as saved", {"header"}, BuiltInHeaderLines().gbk},
        OutputRow{"header unchanged by --gbk", {"--gbk", "header"}, BuiltInHeaderLines().gbk},
        OutputRow{"version", {"--version"}, "Quorvel v1.7\n"},
        OutputRow{"version, short", {"-v"}, "Quorvel v1.7\n"},
        OutputRow{"version wins over a command", {"--version", "clock"}, "Quorvel v1.7\n"},
        OutputRow{"short flags compacted", {"-hv"}, "Quorvel v1.7\n"},
        OutputRow{"version among a page's options", {"clock", "--pll", "1", "--version"}, "Quorvel v1.7\n"},
        OutputRow{"version, short, on the second page", {"clock", "--", "timer", "-v"}, "Quorvel v1.7\n"},
        OutputRow{"version wins over help after the command", {"decode", "-h", "-v"}, "Quorvel v1.7\n"},
        OutputRow{"version among update's options", {"update", "firmware.c", "clock", "--version"}, "Quorvel v1.7\n"}),
    RowName{});

// ---- what is refused --------------------------------------------------------

struct FailureRow {
    const char* name;
    Args args;
    int code;
    std::string message;  // a part of what stands on stderr
    friend void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }
};

class Failure : public testing::TestWithParam<FailureRow> {};

TEST_P(Failure, MessageOnStderrAndNothingOnStdout)
{
    const Args& args = GetParam().args;
    if (!test::ArgumentsAreBytes() && !std::all_of(args.begin(), args.end(), IsValidUtf8))
        GTEST_SKIP() << "no command line here holds bytes that are no UTF-8";
    const test::ProgramResult result = RunGen(GetParam().args);
    EXPECT_EQ(result.code, GetParam().code);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    if (GetParam().code == cli::kExitUsage) {
        EXPECT_NE(result.err.find("\nTry \"quorvel-gen"), std::string::npos) << result.err;
    }
    // Whatever was typed, the message holds no control character but its line ends.
    for (const char c : result.err) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "raw byte " << int(byte) << " in " << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Failure,
    testing::Values(
        FailureRow{"wanted frequency not a number", {"timer", "--source", "4096Hz", "--freq", "abc"}, 1,
                   "quorvel-gen: “abc”不是有效的浮点数\n"},
        FailureRow{"wanted frequency too low", {"timer", "--source", "4096Hz", "--freq", "0.05"}, 1,
                   Str(messages::kTooLow)},
        FailureRow{"wanted frequency zero", {"reload", "--source", "4096Hz", "--freq", "0"}, 1,
                   Str(messages::kDivisionByZero)},
        FailureRow{"wanted frequency negative", {"reload", "--source", "4096Hz", "--freq", "-5"}, 1,
                   Str(messages::kNegativeFrequency)},
        FailureRow{"wanted frequency with a decimal comma", {"reload", "--source", "4096Hz", "--freq", "1,5"}, 1,
                   "“1,5”不是有效的浮点数"},
        FailureRow{"PWM above 15", {"timer", "--pwm", "16"}, 1, Str(messages::kPwmRange)},
        FailureRow{"PWM not a number", {"timer", "--pwm", "x"}, 1, "“x”不是有效的整数"},
        FailureRow{"wanted frequency in Chinese words", {"timer", "--source", "4096Hz", "--freq", "一千赫"}, 1,
                   "quorvel-gen: “一千赫”不是有效的浮点数\n"},
        FailureRow{"PWM with a sign after a sign", {"timer", "--pwm", "+-7"}, 1, "“+-7”不是有效的整数"},
        // The generator has written two lines before it meets the PWM text: none may come out.
        FailureRow{"PWM out of range after the reload line",
                   {"timer", "--source", "4096Hz", "--freq", "100", "--pwm", "-1"}, 1, Str(messages::kPwmRange)},

        FailureRow{"no command", {}, 2, "quorvel-gen: no command given\nTry \"quorvel-gen --help\".\n"},
        FailureRow{"unknown command", {"clocks"}, 2, "unknown command \"clocks\""},
        FailureRow{"unknown option", {"clock", "--fast"}, 2,
                   "quorvel-gen clock: unknown option --fast\nTry \"quorvel-gen clock --help\".\n"},
        FailureRow{"option of another command", {"timebase", "--no-comments"}, 2, "unknown option --no-comments\n"},
        FailureRow{"command option before the command", {"--pll", "1", "clock"}, 2,
                   "unknown option --pll; only --gbk, --output, --help and --version stand before the command\n"},
        FailureRow{"stray argument", {"clock", "3"}, 2, "unexpected argument \"3\""},
        FailureRow{"an option after the -- between pages", {"clock", "--", "--pll"}, 2,
                   "quorvel-gen clock: \"--pll\" after \"--\" is not the command of a page (clock, timebase, timer, adc "
                   "or interrupt)\n"},
        FailureRow{"nothing after the -- between pages", {"clock", "--pll", "1", "--"}, 2,
                   "quorvel-gen clock: nothing after \"--\": the command of a page must follow it"},
        FailureRow{"a command that writes no page after --", {"clock", "--", "reload", "--source", "4096Hz"}, 2,
                   "\"reload\" after \"--\" is not the command of a page"},
        FailureRow{"an unknown command after --", {"timebase", "--", "clocks"}, 2,
                   "\"clocks\" after \"--\" is not the command of a page"},
        FailureRow{"reload joins no page", {"reload", "--source", "4096Hz", "--freq", "100", "--", "clock"}, 2,
                   "quorvel-gen reload: unexpected argument \"clock\""},
        FailureRow{"a usage error in the second page names it", {"clock", "--", "timer", "--pll"}, 2,
                   "quorvel-gen timer: --pll needs a value\nTry \"quorvel-gen timer --help\".\n"},
        FailureRow{"a refusal in the second page: nothing of the first comes out",
                   {"clock", "--", "timer", "--pwm", "16"}, 1, Str(messages::kPwmRange)},
        FailureRow{"missing value", {"clock", "--pll"}, 2, "--pll needs a value\n"},
        FailureRow{"value given to a flag", {"clock", "--strong=1"}, 2, "--strong takes no value, but was given \"1\"\n"},
        FailureRow{"bad number", {"clock", "--cpu", "3x"}, 2, "--cpu: \"3x\""},
        FailureRow{"signed number", {"clock", "--cpu", "+3"}, 2, "--cpu: \"+3\""},
        FailureRow{"empty value", {"clock", "--pll="}, 2, "--pll: \"\""},
        FailureRow{"PLL index out of range", {"clock", "--pll", "5"}, 2, "--pll: \"5\""},
        FailureRow{"CPU index out of range", {"clock", "--cpu", "8"}, 2, "--cpu: \"8\""},
        FailureRow{"a caption of another list", {"clock", "--cpu", "20.48MHz"}, 2, "--cpu: \"20.48MHz\""},
        FailureRow{"sleep option without the sleeping CPU clock", {"clock", "--cpu", "6", "--sleep-stops"}, 2,
                   "--sleep-stops needs --cpu 7 (停止（睡眠状态）)"},
        FailureRow{"timebase choice out of range", {"timebase", "--tmb2", "4"}, 2, "--tmb2: \"4\""},
        FailureRow{"reload without --source", {"reload", "--freq", "100"}, 2, "--source is required"},
        FailureRow{"reload without --freq", {"reload", "--source", "4096Hz"}, 2, "--freq is required"},
        FailureRow{"reload from a source without a frequency", {"reload", "--source", "EXT0", "--freq", "100"}, 2,
                   "\"EXT0\" has none"},
        FailureRow{"timer --freq on STOP", {"timer", "--freq", "100"}, 2, "\"STOP\" has none"},
        FailureRow{"timer --reload on EXT1", {"timer", "--source", "EXT1", "--reload", "0xFFD7"}, 2,
                   "--reload needs a source with a known frequency; \"EXT1\" has none"},
        FailureRow{"timer --reload above 16 bits", {"timer", "--source", "4096Hz", "--reload", "0x10000"}, 2,
                   "--reload: \"0x10000\" is not a reload value"},
        FailureRow{"timer --reload without digits", {"timer", "--source", "4096Hz", "--reload", "0x"}, 2,
                   "--reload: \"0x\" is not a reload value"},
        FailureRow{"timer --reload with a sign", {"timer", "--source", "4096Hz", "--reload", "+5"}, 2,
                   "--reload: \"+5\" is not a reload value"},
        FailureRow{"reload --explain refuses as the calculator does",
                   {"reload", "--source", "4096Hz", "--freq", "0.05", "--explain"}, 1, Str(messages::kTooLow)},
        FailureRow{"T0-only source on T1", {"timer", "--timer", "T1", "--source", "Timebase"}, 2,
                   "\"Timebase\" is not a source of T1"},
        FailureRow{"unknown source", {"timer", "--source", "100Hz"}, 2, "\"100Hz\" is not a source of T0"},
        FailureRow{"source by index", {"timer", "--source", "4"}, 2, "\"4\" is not a source of T0"},
        FailureRow{"unknown timer", {"timer", "--timer", "T2"}, 2, "--timer: \"T2\""},
        FailureRow{"timer by index", {"timer", "--timer", "0"}, 2, "--timer: \"0\""},
        FailureRow{"DAC current neither 2 nor 3", {"adc", "--current", "1"}, 2, "--current: \"1\""},
        FailureRow{"ADC channel out of range", {"adc", "--channel", "8"}, 2, "--channel: \"8\""},
        FailureRow{"unknown interrupt caption", {"interrupt", "--enable", "FIQ_T0,FIQ_T2"}, 2,
                   "\"FIQ_T2\" is not an interrupt"},

        // A refused value is quoted as typed, control characters escaped.
        FailureRow{"percent signs quoted as typed", {"clock", "--cpu", "%1%2%3%4"}, 2, "--cpu: \"%1%2%3%4\" is "},
        FailureRow{"ESC escaped", {"clock", "--cpu", "\x1B[31m"}, 2, "--cpu: \"\\x1B[31m\""},
        FailureRow{"CR, LF and tab escaped", {"timer", "--source", "a\rb\nc\td"}, 2,
                   "--source: \"a\\rb\\nc\\td\" is not a source"},
        FailureRow{"DEL and a C1 control escaped", {"timer", "--source", "\x7F\xC2\x9B"}, 2,
                   "--source: \"\\x7F\\u009B\""},
        FailureRow{"bytes that are no UTF-8 escaped", {"interrupt", "--enable", "\xFF\xFE"}, 2,
                   "\"\\xFF\\xFE\" is not an interrupt"},
        FailureRow{"a control character in a wanted frequency", {"reload", "--source", "4096Hz", "--freq", "1\x01"}, 1,
                   "“1\\x01”不是有效的浮点数"},
        // A text for the code's comment that would break it: never written, whatever the encoding.
        FailureRow{"a line break and a statement in the reload's comment",
                   {"timer", "--source", "4096Hz", "--reload", "0xffd7", "--freq", "100\nINT_Ctrl = 0xFFFF;"}, 1,
                   "quorvel-gen: 需要的频率含有控制字符（U+000A），不能写入生成的代码！\n"},
        FailureRow{"CR LF in the reload's comment, in GBK",
                   {"--gbk", "timer", "--source", "4096Hz", "--reload", "65495", "--freq", "100\r\nT1_Ctrl = 0x5;"}, 1,
                   "quorvel-gen: 需要的频率含有控制字符（U+000D），不能写入生成的代码！\n"},
        FailureRow{"bytes that are no UTF-8 in the reload's comment",
                   {"timer", "--source", "4096Hz", "--reload", "0xffd7", "--freq", "100\xB0"}, 1,
                   "quorvel-gen: 需要的频率含有不是UTF-8的字节（0xB0），不能写入生成的代码！\n"},
        FailureRow{"a tab that the calculator passes over",
                   {"timer", "--source", "4096Hz", "--freq", "100\t", "--", "clock"}, 1,
                   "quorvel-gen: 需要的频率含有控制字符（U+0009），不能写入生成的代码！\n"},
        FailureRow{"a control character in an option name", {"clock", "--a\x1B"}, 2, "unknown option --a\\x1B\n"}),
    RowName{});

// Every usage message in one style, whatever it is about: lower case, no
// final stop, the option as typed with its dashes, values and arguments in
// double quotes; then the pointer to the help of what was run.
struct UsageRow {
    const char* name;
    Args args;
    std::string command;  // what the message names: "" or "clock"
    std::string message;
    friend void PrintTo(const UsageRow& row, std::ostream* os) { *os << row.name; }
};

class UsageMessage : public testing::TestWithParam<UsageRow> {};

TEST_P(UsageMessage, OneStyle)
{
    const test::ProgramResult result = RunGen(GetParam().args);
    const std::string program = "quorvel-gen" + (GetParam().command.empty() ? "" : " " + GetParam().command);
    EXPECT_EQ(result.err, program + ": " + GetParam().message + "\nTry \"" + program + " --help\".\n");
    EXPECT_EQ(result.code, cli::kExitUsage);
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UsageMessage,
    testing::Values(
        UsageRow{"an unknown option", {"clock", "--fast"}, "clock", "unknown option --fast"},
        UsageRow{"an unknown option with a value", {"clock", "--fast=3"}, "clock", "unknown option --fast"},
        UsageRow{"an unknown short option", {"clock", "-x"}, "clock", "unknown option -x"},
        UsageRow{"an unknown short option among known ones", {"clock", "-hx"}, "clock", "unknown option -x"},
        UsageRow{"a command's option before the command", {"--pll", "1", "clock"}, "",
                 "unknown option --pll; only --gbk, --output, --help and --version stand before the command"},
        UsageRow{"an unknown short option before the command", {"-x", "clock"}, "",
                 "unknown option -x; only --gbk, --output, --help and --version stand before the command"},
        UsageRow{"a value given to a flag", {"clock", "--strong=1"}, "clock", "--strong takes no value, but was given \"1\""},
        UsageRow{"no value at the end", {"clock", "--pll"}, "clock", "--pll needs a value"},
        UsageRow{"no value for a short option", {"clock", "-o"}, "clock", "-o needs a value"},
        UsageRow{"an argument that is no option", {"clock", "3"}, "clock", "unexpected argument \"3\""},
        UsageRow{"a second file", {"decode", "a.c", "b.c"}, "decode", "unexpected argument \"b.c\" after the file to read"},
        UsageRow{"a required option missing", {"reload", "--freq", "1"}, "reload", "--source is required"},
        UsageRow{"a value given with =", {"timer", "--timer=T2"}, "timer", "--timer: \"T2\" is not one of: T0, T1"},
        UsageRow{"a source the calculator cannot take", {"reload", "--timer", "T1", "--source", "2Hz", "--freq", "1"},
                 "reload",
                 "--source: \"2Hz\" is not a source of T1 with a known frequency (those: Fosc/2, Fosc/256, 32768Hz, "
                 "8192Hz, 4096Hz)"},
        UsageRow{"a reload value out of range", {"timer", "--source", "4096Hz", "--reload", "0x10000"}, "timer",
                 "--reload: \"0x10000\" is not a reload value (0x0 to 0xFFFF, or 0 to 65535)"},
        UsageRow{"an option the page does not allow here", {"clock", "--cpu", "6", "--sleep-stops"}, "clock",
                 "--sleep-stops needs --cpu 7 (停止（睡眠状态）)"},
        UsageRow{"an unknown interrupt between blanks", {"interrupt", "--enable", "FIQ_T0, FIQ_T2"}, "interrupt",
                 "--enable: \"FIQ_T2\" is not an interrupt (the interrupts: FIQ_Fosc/1024, IRQ0_Fosc/1024, FIQ_T0, "
                 "IRQ1_T0, FIQ_T1, IRQ2_T1, IRQ3_EXT1, IRQ3_EXT0, IRQ3_KEY, IRQ4_4KHz, IRQ4_2KHz, IRQ4_1KHz, IRQ5_4Hz, "
                 "IRQ5_2Hz, IRQ6_TMB1, IRQ6_TMB2)"},
        UsageRow{"two forms at once", {"decode", "--json", "--commands"}, "decode", "--json and --commands exclude each other"},
        UsageRow{"an unknown command", {"clocks"}, "", "unknown command \"clocks\""},
        UsageRow{"no command", {}, "", "no command given"},
        UsageRow{"a timer's --tmb1 against the timebase page of the call",
                 {"timebase", "--tmb1", "3", "--", "timer", "--source", "Timebase", "--freq", "1", "--tmb1", "8Hz"}, "timer",
                 "--tmb1 \"8Hz\" differs from \"64Hz\", which the timebase page of this call stores for the source "
                 "\"Timebase\""},
        UsageRow{"a timer's --pll against the clock page of the call",
                 {"clock", "--pll", "4", "--", "timer", "--source", "Fosc/2", "--freq", "1000", "--pll", "0"}, "timer",
                 "--pll \"24.576MHz\" differs from \"49.152MHz\", which the clock page of this call sets"},
        UsageRow{"update: no file before the pages", {"update", "--", "clock"}, "update",
                 "FILE is missing before \"--\""},
        UsageRow{"update: a file and no page", {"update", "main.c"}, "update",
                 "no page command given after \"main.c\" (the pages: clock, timebase, timer, adc or interrupt)"},
        UsageRow{"update: a value given to one of its flags", {"update", "main.c", "--diff=1", "clock"}, "update",
                 "--diff takes no value, but was given \"1\""},
        UsageRow{"update: nothing after the last --", {"update", "main.c", "clock", "--"}, "update",
                 "nothing after \"--\": the command of a page must follow it (clock, timebase, timer, adc or interrupt)"},
        UsageRow{"update: nothing between two --", {"update", "main.c", "clock", "--", "--", "timer"}, "update",
                 "a page command is missing (before or after \"--\")"},
        UsageRow{"a command that joins no page", {"clock", "--", "header"}, "clock",
                 "\"header\" after \"--\" is not the command of a page (clock, timebase, timer, adc or interrupt)"}),
    RowName{});

// A full disk: the result did not arrive, so it is no success.
TEST(Output, AWriteFailureIsAFailure)
{
    const char* full = test::FullDevice();
    if (!full)
        GTEST_SKIP() << "no device here that refuses every write";
    const test::ProgramResult result = RunProgram(QUORVEL_GEN_PATH, {"clock"}, {.input = std::nullopt, .stdoutPath = full});
    EXPECT_EQ(result.code, cli::kExitGenerationFailed);
    EXPECT_EQ(result.err, "quorvel-gen: cannot write standard output: " + Str(std::strerror(ENOSPC)) + "\n");
}

// Outputs joined by the shell keep every line of each: the second page's first
// statement must not land in the first page's last comment.
TEST(Output, OutputsAppendedOneAfterTheOtherReadBackWhole)
{
    const std::optional<std::string> sh = test::PosixTool("sh");
    if (!sh)
        GTEST_SKIP() << "no POSIX shell here";
    const std::string program = QUORVEL_GEN_PATH;
    // A name of this run's own: a file that another run or another user left is not in the way.
    const std::string file = testing::TempDir() + "quorvel-appended-" + std::to_string(std::random_device{}()) + ".c";
    const test::ProgramResult shell = RunProgram(
        *sh, {"-c", "\"$0\" clock > \"$1\" && \"$0\" timer --source 4096Hz --freq 100 >> \"$1\" && "
                    "\"$0\" adc --no-comments >> \"$1\" && \"$0\" interrupt --enable FIQ_T0 >> \"$1\" && "
                    "\"$0\" decode --commands \"$1\"",
              program, file});
    EXPECT_EQ(shell.err, "");
    EXPECT_EQ(shell.out, "quorvel-gen clock\n"
                         "quorvel-gen timer --source 4096Hz --freq 100\n"
                         "quorvel-gen adc --no-comments\n"
                         "quorvel-gen interrupt --enable FIQ_T0\n");
    EXPECT_EQ(shell.code, 0);
    // One call with the pages joined writes the same file.
    EXPECT_EQ(RunGen({"clock", "--", "timer", "--source", "4096Hz", "--freq", "100", "--", "interrupt", "--enable",
                      "FIQ_T0", "--", "adc", "--no-comments"})
                  .out,
              RunProgram(*test::PosixTool("cat"), {file}).out);
    std::remove(file.c_str());
}

// ---- one option at a time, through RunDriver --------------------------------

struct DriverRow {
    const char* name;
    Args args;
    std::string expected;  // a part of the output
    friend void PrintTo(const DriverRow& row, std::ostream* os) { *os << row.name; }
};

class OptionReachesItsControl : public testing::TestWithParam<DriverRow> {};

TEST_P(OptionReachesItsControl, FromTheDefaults)
{
    std::string out;
    std::string err;
    EXPECT_EQ(cli::RunDriver(GetParam().args, out, err), cli::kExitSuccess);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find(GetParam().expected), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionReachesItsControl,
    testing::Values(
        DriverRow{"pll", {"clock", "--pll", "2"}, "OSC_Unit = 0x53;\t//PLL时钟为:32.768MHz;"},
        DriverRow{"cpu", {"clock", "--cpu", "1"}, "OSC_Unit = 0x11;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/2;"},
        DriverRow{"strong", {"clock", "--strong"}, "OSC_Unit = 0x1B;"},
        DriverRow{"tmb2", {"timebase", "--tmb2", "1"}, "Timebase_Ctrl = 0x4;"},
        DriverRow{"tmb1", {"timebase", "--tmb1", "2"}, "Timebase_Ctrl = 0x2;"},
        DriverRow{"pll on the timer", {"reload", "--source", "Fosc/2", "--pll", "1", "--freq", "1000"}, "0xD800 1000\n"},
        DriverRow{"vref out", {"adc", "--vref-out"}, "AD_Ctrl = 0xF9;"},
        DriverRow{"vdd ref", {"adc", "--vdd-ref"}, "AD_Ctrl = 0x179;"},
        DriverRow{"no mic", {"adc", "--no-mic"}, "AD_Ctrl = 0x1FB;"},
        DriverRow{"agc", {"adc", "--agc"}, "AD_Ctrl = 0x1FD;"},
        DriverRow{"current", {"adc", "--current", "3"}, "AD_Ctrl = 0x1B9;"},
        DriverRow{"channel", {"adc", "--channel", "3"}, "ADMUX_Ctrl = 0x3;\t//ADC通道选择为Line2 (IOA2)"},
        DriverRow{"channel by caption", {"adc", "--channel", "MIC"}, "ADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC"},
        DriverRow{"trigger", {"adc", "--trigger", "1"},
                  "DA_Ctrl = 0x8;\t//ADC触发方式为通过T0锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存"},
        DriverRow{"trigger by caption", {"adc", "--trigger", "通过T0锁存"},
                  "DA_Ctrl = 0x8;\t//ADC触发方式为通过T0锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存"},
        DriverRow{"da0", {"adc", "--da0", "1"},
                  "DA_Ctrl = 0x80;\t//ADC触发方式为直接锁存;DA0触发方式为通过T0锁存;DA1触发方式为直接锁存"},
        DriverRow{"da1", {"adc", "--da1", "1"},
                  "DA_Ctrl = 0x20;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为通过T0锁存"},
        DriverRow{"no comments on adc", {"adc", "--no-comments"},
                  "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        DriverRow{"enable bit 15", {"interrupt", "--enable", "FIQ_Fosc/1024"}, "INT_Ctrl = 0x8000;"},
        DriverRow{"enable bit 0", {"interrupt", "--enable", "IRQ6_TMB2"}, "INT_Ctrl = 0x1;"}),
    RowName{});

}  // namespace
}  // namespace quorvel
