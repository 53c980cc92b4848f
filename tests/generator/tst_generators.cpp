// The five page generators: one golden table per page, a settings record in
// and the exact text out, with and without comments.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

// What a generation leaves in a code area that held an earlier page's code.
std::string Generated(const PageSettings& settings, bool showComments, std::optional<Error>* error = nullptr)
{
    StringCodeArea area;
    area.ReplaceAll("earlier page's code");
    const std::optional<Error> result = Generate(settings, showComments, area);
    if (error)
        *error = result;
    else
        EXPECT_FALSE(result) << result->message;
    return area.Text();
}

// ---- clock ------------------------------------------------------------------

struct ClockRow {
    const char* name;
    ClockSettings settings;
    const char* withComments;
    const char* withoutComments;
    friend void PrintTo(const ClockRow& row, std::ostream* os) { *os << row.name; }
};

class ClockGolden : public testing::TestWithParam<ClockRow> {};

TEST_P(ClockGolden, WritesTheLine)
{
    EXPECT_EQ(Generated(GetParam().settings, true), GetParam().withComments);
    EXPECT_EQ(Generated(GetParam().settings, false), GetParam().withoutComments);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, ClockGolden,
    testing::Values(
        ClockRow{"defaults, no sleep text while the option is not offered", ClockSettings{},
                 "OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振", "OSC_Unit = 0x13;"},
        ClockRow{"sleeping CPU, strong, clock stops in sleep",
                 {.pll = 4, .cpuClock = 7, .autoWeakOscillation = false, .clockRunsInSleep = false},
                 "OSC_Unit = 0x8F;\t//PLL时钟为:49.152MHz;CPU时钟为:停止（睡眠状态）;强振;睡眠时时钟停止",
                 "OSC_Unit = 0x8F;"},
        ClockRow{"sleeping CPU, clock runs in sleep",
                 {.pll = 1, .cpuClock = 7, .autoWeakOscillation = true, .clockRunsInSleep = true},
                 "OSC_Unit = 0x37;\t//PLL时钟为:20.48MHz;CPU时钟为:停止（睡眠状态）;自动弱振;睡眠时时钟仍工作",
                 "OSC_Unit = 0x37;"},
        ClockRow{"Fosc, strong", {.pll = 2, .cpuClock = 0, .autoWeakOscillation = false},
                 "OSC_Unit = 0x58;\t//PLL时钟为:32.768MHz;CPU时钟为:Fosc;强振", "OSC_Unit = 0x58;"},
        ClockRow{"a cleared sleep box counts while it is not offered",
                 {.pll = 3, .cpuClock = 6, .clockRunsInSleep = false},
                 "OSC_Unit = 0x66;\t//PLL时钟为:40.96MHz;CPU时钟为:Fosc/64;自动弱振", "OSC_Unit = 0x66;"}),
    RowName{});

// ---- timebase ---------------------------------------------------------------

struct TimebaseRow {
    const char* name;
    TimebaseSettings settings;
    const char* text;  // the timebase line never carries a comment
    friend void PrintTo(const TimebaseRow& row, std::ostream* os) { *os << row.name; }
};

class TimebaseGolden : public testing::TestWithParam<TimebaseRow> {};

TEST_P(TimebaseGolden, WritesTheLine)
{
    EXPECT_EQ(Generated(GetParam().settings, true), GetParam().text);
    EXPECT_EQ(Generated(GetParam().settings, false), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Timebase, TimebaseGolden,
                         testing::Values(TimebaseRow{"defaults 128 Hz and 8 Hz", {}, "Timebase_Ctrl = 0x0;"},
                                         TimebaseRow{"1024 Hz and 64 Hz", {.tmb2 = 3, .tmb1 = 3}, "Timebase_Ctrl = 0xF;"},
                                         TimebaseRow{"512 Hz and 16 Hz", {.tmb2 = 2, .tmb1 = 1}, "Timebase_Ctrl = 0x9;"},
                                         TimebaseRow{"256 Hz and 32 Hz", {.tmb2 = 1, .tmb1 = 2}, "Timebase_Ctrl = 0x6;"}),
                         RowName{});

// ---- timer ------------------------------------------------------------------

TimerSettings Timer(TimerId timer, std::string_view source, std::optional<ComputedReload> reload = {},
                    std::optional<std::string> pwm = {})
{
    TimerSettings s;
    s.timer = timer;
    s.source = timer::SourceIndex(timer, source).value();
    s.reload = std::move(reload);
    s.pwmWanted = pwm.has_value();
    s.pwmText = pwm.value_or("");
    return s;
}

struct TimerRow {
    const char* name;
    TimerSettings settings;
    const char* withComments;
    const char* withoutComments;
    std::optional<ErrorKind> error = {};
    const char* message = "";
    friend void PrintTo(const TimerRow& row, std::ostream* os) { *os << row.name; }
};

class TimerGolden : public testing::TestWithParam<TimerRow> {};

TEST_P(TimerGolden, WritesTheLinesAndStopsAtABadPwmText)
{
    const TimerRow& row = GetParam();
    for (const bool comments : {true, false}) {
        SCOPED_TRACE(comments ? "with comments" : "without comments");
        std::optional<Error> error;
        EXPECT_EQ(Generated(row.settings, comments, &error), comments ? row.withComments : row.withoutComments);
        ASSERT_EQ(error.has_value(), row.error.has_value()) << (error ? error->message : "no error");
        if (error) {
            EXPECT_EQ(error->kind, *row.error);
            EXPECT_EQ(error->message, row.message);
        }
    }
}

const ComputedReload kReload2Hz{0xFFFE, 1, "1"};
// A bad PWM text is met after these two lines; they stay.
const char* const kBefore2HzPwm = "T0_Ctrl = 0x2D;\t//定时器选择时钟源为：2Hz\r\nT0 = 0xFFFE;\t//T0频率设置为：1Hz";
const char* const kBefore2HzPwmPlain = "T0_Ctrl = 0x2D;\r\nT0 = 0xFFFE;";

TimerRow BadPwm(const char* name, std::string pwm, ErrorKind kind, const char* message)
{
    return {name, Timer(TimerId::T0, "2Hz", kReload2Hz, std::move(pwm)), kBefore2HzPwm, kBefore2HzPwmPlain, kind,
            message};
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TimerGolden,
    testing::Values(
        TimerRow{"defaults STOP, no reload line", TimerSettings{}, "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP",
                 "T0_Ctrl = 0x36;"},
        TimerRow{"T1 STOP", Timer(TimerId::T1, "STOP"), "T1_Ctrl = 0x6;\t//定时器选择时钟源为：STOP", "T1_Ctrl = 0x6;"},
        TimerRow{"computed reload", Timer(TimerId::T0, "4096Hz", ComputedReload{0xFFD7, 99, "100"}),
                 "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz",
                 "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;"},
        // Read back from code whose comment does not give the value: no comment naming no frequency.
        TimerRow{"a reload without its wanted frequency has no comment",
                 Timer(TimerId::T0, "4096Hz", ComputedReload{0xFFD7, 99, ""}),
                 "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;", "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;"},
        TimerRow{"computable source without a computed reload writes no reload line", Timer(TimerId::T0, "Fosc/2"),
                 "T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2", "T0_Ctrl = 0x30;"},
        TimerRow{"reload of zero", Timer(TimerId::T0, "4096Hz", ComputedReload{0x0, 0, "0.0625"}),
                 "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0x0;\t//T0频率设置为：0.0625Hz",
                 "T0_Ctrl = 0x34;\r\nT0 = 0x0;"},
        TimerRow{"the reload comment quotes the wanted text as typed",
                 Timer(TimerId::T0, "4096Hz", ComputedReload{0xFFD7, 99, " +1e2"}),
                 "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为： +1e2Hz",
                 "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;"},
        TimerRow{"T1 source of the shorter list", Timer(TimerId::T1, "8192Hz", ComputedReload{0xFF00, 32, "32"}),
                 "T1_Ctrl = 0x3;\t//定时器选择时钟源为：8192Hz\r\nT1 = 0xFF00;\t//T1频率设置为：32Hz",
                 "T1_Ctrl = 0x3;\r\nT1 = 0xFF00;"},
        TimerRow{"T0 EXT0", Timer(TimerId::T0, "EXT0"), "T0_Ctrl = 0x37;\t//定时器选择时钟源为：EXT0", "T0_Ctrl = 0x37;"},
        TimerRow{"T1 EXT1", Timer(TimerId::T1, "EXT1"), "T1_Ctrl = 0x7;\t//定时器选择时钟源为：EXT1", "T1_Ctrl = 0x7;"},
        TimerRow{"T0 Timebase", Timer(TimerId::T0, "Timebase"), "T0_Ctrl = 0x1D;\t//定时器选择时钟源为：Timebase",
                 "T0_Ctrl = 0x1D;"},
        TimerRow{"PWM 07 is written as the number", Timer(TimerId::T0, "STOP", {}, "07"),
                 "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP\r\nPWM0 = 7;", "T0_Ctrl = 0x36;\r\nPWM0 = 7;"},
        TimerRow{"PWM 010 is ten, not octal eight", Timer(TimerId::T0, "STOP", {}, "010"),
                 "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP\r\nPWM0 = 10;", "T0_Ctrl = 0x36;\r\nPWM0 = 10;"},
        TimerRow{"PWM zero between blanks", Timer(TimerId::T0, "STOP", {}, " 0 "),
                 "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP\r\nPWM0 = 0;", "T0_Ctrl = 0x36;\r\nPWM0 = 0;"},
        TimerRow{"T1 PWM after its reload", Timer(TimerId::T1, "4096Hz", ComputedReload{0xFFFF, 4096, "5000"}, "15"),
                 "T1_Ctrl = 0x4;\t//定时器选择时钟源为：4096Hz\r\nT1 = 0xFFFF;\t//T1频率设置为：5000Hz\r\nPWM1 = 15;",
                 "T1_Ctrl = 0x4;\r\nT1 = 0xFFFF;\r\nPWM1 = 15;"},
        TimerRow{"a PWM text while the box is clear is not read",
                 [] {
                     TimerSettings s = Timer(TimerId::T0, "STOP");
                     s.pwmText = "99";
                     return s;
                 }(),
                 "T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP", "T0_Ctrl = 0x36;"},
        BadPwm("PWM 16", "16", ErrorKind::PwmRange, "PWM值必须在0到15之间！"),
        BadPwm("PWM minus one", "-1", ErrorKind::PwmRange, "PWM值必须在0到15之间！"),
        BadPwm("PWM largest int", "2147483647", ErrorKind::PwmRange, "PWM值必须在0到15之间！"),
        BadPwm("PWM smallest int", "-2147483648", ErrorKind::PwmRange, "PWM值必须在0到15之间！"),
        BadPwm("PWM empty", "", ErrorKind::NotInteger, "“”不是有效的整数"),
        BadPwm("PWM beyond 32 bits", "2147483648", ErrorKind::NotInteger, "“2147483648”不是有效的整数"),
        BadPwm("PWM letters after digits", "1a", ErrorKind::NotInteger, "“1a”不是有效的整数"),
        BadPwm("PWM lone minus", "-", ErrorKind::NotInteger, "“-”不是有效的整数"),
        BadPwm("PWM plus then minus", "+-7", ErrorKind::NotInteger, "“+-7”不是有效的整数"),
        BadPwm("PWM minus then plus", "-+7", ErrorKind::NotInteger, "“-+7”不是有效的整数"),
        BadPwm("PWM hexadecimal", "0x7", ErrorKind::NotInteger, "“0x7”不是有效的整数"),
        BadPwm("PWM fullwidth digit", "７", ErrorKind::NotInteger, "“７”不是有效的整数")),
    RowName{});

// A wanted-frequency text that would break the comment it goes into (a line
// break makes the rest of it a statement: "100\nINT_Ctrl = 0xFFFF;") or is
// no UTF-8 is refused before any line is written. Without comments it goes
// nowhere and is not read.
struct CodeTextRow {
    const char* name;
    std::string wanted;
    const char* message;  // empty: written as it is
    friend void PrintTo(const CodeTextRow& row, std::ostream* os) { *os << row.name; }
};

class TimerCodeText : public testing::TestWithParam<CodeTextRow> {};

TEST_P(TimerCodeText, RefusedBeforeAnyLineOrWrittenAsItIs)
{
    const CodeTextRow& row = GetParam();
    const TimerSettings settings = Timer(TimerId::T0, "4096Hz", ComputedReload{0xFFD7, 99, row.wanted});
    std::optional<Error> error;
    const std::string written = Generated(settings, true, &error);
    if (*row.message != '\0') {
        EXPECT_EQ(written, "earlier page's code");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, ErrorKind::NotCodeText);
        EXPECT_EQ(error->message, row.message);
    } else {
        EXPECT_FALSE(error) << error->message;
        EXPECT_EQ(written,
                  "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：" + row.wanted + "Hz");
    }
    EXPECT_EQ(Generated(settings, false), "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;");
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TimerCodeText,
    testing::Values(
        CodeTextRow{"a line feed and a statement", "100\nINT_Ctrl = 0xFFFF;",
                    "需要的频率含有控制字符（U+000A），不能写入生成的代码！"},
        CodeTextRow{"CR LF", "100\r\nT1_Ctrl = 0x5;", "需要的频率含有控制字符（U+000D），不能写入生成的代码！"},
        CodeTextRow{"a tab", "\t100", "需要的频率含有控制字符（U+0009），不能写入生成的代码！"},
        CodeTextRow{"NUL", std::string("1\0" "00", 4), "需要的频率含有控制字符（U+0000），不能写入生成的代码！"},
        CodeTextRow{"ESC", "\x1B[2J100", "需要的频率含有控制字符（U+001B），不能写入生成的代码！"},
        CodeTextRow{"DEL", "100\x7F", "需要的频率含有控制字符（U+007F），不能写入生成的代码！"},
        CodeTextRow{"NEL, a C1 control", "100\xC2\x85", "需要的频率含有控制字符（U+0085），不能写入生成的代码！"},
        CodeTextRow{"a byte that starts no UTF-8", "100\xFF", "需要的频率含有不是UTF-8的字节（0xFF），不能写入生成的代码！"},
        CodeTextRow{"an overlong NUL", "1\xC0\x80", "需要的频率含有不是UTF-8的字节（0xC0），不能写入生成的代码！"},
        CodeTextRow{"a cut-off character", "一\xE7\x99", "需要的频率含有不是UTF-8的字节（0xE7），不能写入生成的代码！"},
        CodeTextRow{"the first of two is named", "\xFE\n", "需要的频率含有不是UTF-8的字节（0xFE），不能写入生成的代码！"},
        CodeTextRow{"Chinese text", "一百", ""},
        CodeTextRow{"blanks and signs", " +1e2 ", ""},
        CodeTextRow{"a no-break space and an inverted exclamation mark", "100\xC2\xA0\xC2\xA1", ""}),
    RowName{});

// ---- ADC and DAC ------------------------------------------------------------

struct AdcRow {
    const char* name;
    AdcSettings settings;
    const char* withComments;
    const char* withoutComments;
    friend void PrintTo(const AdcRow& row, std::ostream* os) { *os << row.name; }
};

class AdcGolden : public testing::TestWithParam<AdcRow> {};

TEST_P(AdcGolden, WritesTheThreeLines)
{
    EXPECT_EQ(Generated(GetParam().settings, true), GetParam().withComments);
    EXPECT_EQ(Generated(GetParam().settings, false), GetParam().withoutComments);
}

INSTANTIATE_TEST_SUITE_P(
    Adc, AdcGolden,
    testing::Values(
        AdcRow{"defaults", AdcSettings{},
               "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"every AD_Ctrl bit flipped",
               {.referenceOutput = true, .reference = 0, .micMode = false, .autoGain = true, .current = 1},
               "AD_Ctrl = 0x3F;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x3F;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"reference output clears bit 8", {.referenceOutput = true},
               "AD_Ctrl = 0xF9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0xF9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"VDD reference clears bit 7", {.reference = 0},
               "AD_Ctrl = 0x179;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x179;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"no microphone sets bit 1", {.micMode = false},
               "AD_Ctrl = 0x1FB;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x1FB;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"automatic gain sets bit 2", {.autoGain = true},
               "AD_Ctrl = 0x1FD;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x1FD;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"3 mA clears bit 6", {.current = 1},
               "AD_Ctrl = 0x1B9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x1B9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x0;"},
        AdcRow{"channel and the three latches", {.channel = 7, .trigger = 3, .da0 = 2, .da1 = 1},
               "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x7;\t//ADC通道选择为Line6 (IOA6)\r\n"
               "DA_Ctrl = 0x138;\t//ADC触发方式为T0或T1锁存;DA0触发方式为通过T1锁存;DA1触发方式为通过T0锁存",
               "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x7;\r\nDA_Ctrl = 0x138;"},
        AdcRow{"trigger alone in bits 4 and 3", {.channel = 1, .trigger = 1},
               "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x1;\t//ADC通道选择为Line0 (IOA0)\r\n"
               "DA_Ctrl = 0x8;\t//ADC触发方式为通过T0锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存",
               "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x1;\r\nDA_Ctrl = 0x8;"},
        AdcRow{"DA0 and DA1 at their highest", {.da0 = 3, .da1 = 3},
               "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
               "DA_Ctrl = 0x1E0;\t//ADC触发方式为直接锁存;DA0触发方式为T0或T1锁存;DA1触发方式为T0或T1锁存",
               "AD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;\r\nDA_Ctrl = 0x1E0;"}),
    RowName{});

// ---- interrupts -------------------------------------------------------------

InterruptSettings Enabled(std::initializer_list<std::string_view> captions)
{
    InterruptSettings s;
    for (const std::string_view caption : captions)
        s.enabled[static_cast<std::size_t>(interrupt::BitOfCaption(caption).value())] = true;
    return s;
}

InterruptSettings AllEnabled()
{
    InterruptSettings s;
    s.enabled.fill(true);
    return s;
}

struct InterruptRow {
    const char* name;
    InterruptSettings settings;
    const char* text;  // the page writes no comments
    friend void PrintTo(const InterruptRow& row, std::ostream* os) { *os << row.name; }
};

class InterruptGolden : public testing::TestWithParam<InterruptRow> {};

TEST_P(InterruptGolden, WritesTheStatementAndTheDeclarations)
{
    EXPECT_EQ(Generated(GetParam().settings, true), GetParam().text);
    EXPECT_EQ(Generated(GetParam().settings, false), GetParam().text);
}

#define DECL(handler) "void " handler "(void) __attribute__ ((ISR));\r\n \r\n"

INSTANTIATE_TEST_SUITE_P(
    Interrupt, InterruptGolden,
    testing::Values(
        InterruptRow{"nothing: the statement and three breaks", {}, "INT_Ctrl = 0x0;\r\n\r\n\r\n"},
        InterruptRow{"FIQ_T0 and FIQ_T1 share one declaration", Enabled({"FIQ_T0", "FIQ_T1"}),
                     "INT_Ctrl = 0x2800;\r\n\r\n\r\n" DECL("FIQ")},
        InterruptRow{"the key alone", Enabled({"IRQ3_KEY"}), "INT_Ctrl = 0x80;\r\n\r\n\r\n" DECL("IRQ3")},
        InterruptRow{"captions matched without case", Enabled({"irq5_2hz"}), "INT_Ctrl = 0x4;\r\n\r\n\r\n" DECL("IRQ5")},
        InterruptRow{"declarations in the handlers' order, not the boxes'",
                     Enabled({"IRQ6_TMB2", "IRQ0_Fosc/1024", "IRQ4_1KHz"}),
                     "INT_Ctrl = 0x4011;\r\n\r\n\r\n" DECL("IRQ0") DECL("IRQ4") DECL("IRQ6")},
        InterruptRow{"everything", AllEnabled(),
                     "INT_Ctrl = 0xFFFF;\r\n\r\n\r\n" DECL("FIQ") DECL("IRQ0") DECL("IRQ1") DECL("IRQ2") DECL("IRQ3")
                         DECL("IRQ4") DECL("IRQ5") DECL("IRQ6")}),
    RowName{});

#undef DECL

}  // namespace
}  // namespace quorvel
