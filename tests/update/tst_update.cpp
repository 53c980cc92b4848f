// The firmware updater: for each page, exactly that page's lines change in
// files written as real ones are; the file's own settings change nothing;
// what is not clear is refused with every reason, and nothing is written.
// It is a long file for one function: most of it is the tables of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "generator/decode.h"
#include "generator/gbk.h"
#include "generator/line_diff.h"
#include "generator/register_statements.h"
#include "generator/reload.h"
#include "generator/update.h"
#include "generator/utf8.h"
#include "tests/support/rows.h"
#include "tests/update/fixtures.h"

namespace quorvel {
namespace {

using test::Firmware;
using Kind = UpdateRefusal::Kind;

TimerSettings Timer(TimerId t, std::string_view source, std::string_view wanted, std::string_view pwm = {})
{
    TimerSettings s;
    s.timer = t;
    s.source = timer::SourceIndex(t, source).value();
    if (!wanted.empty()) {
        s.wanted = std::string(wanted);
        const Reload reload = std::get<ReloadExplanation>(ComputeReload(s)).reload;
        s.reload = ComputedReload{reload.value, reload.actualFrequency, s.wanted};
    }
    s.pwmWanted = !pwm.empty();
    s.pwmText = std::string(pwm);
    return s;
}

InterruptSettings Interrupts(std::initializer_list<int> bits)
{
    InterruptSettings s;
    for (const int bit : bits)
        s.enabled[static_cast<std::size_t>(bit)] = true;
    return s;
}

ClockSettings Clock(int pll, int cpu)
{
    ClockSettings s;
    s.pll = pll;
    s.cpuClock = cpu;
    return s;
}

// The diff as UTF-8 with LF breaks, to compare with a readable expectation.
std::string Readable(const Firmware& file, std::string diff)
{
    if (file.gbk)
        diff = std::get<std::string>(GbkToUtf8(diff));
    std::string out;
    for (std::size_t i = 0; i < diff.size(); ++i) {
        if (!(diff[i] == '\r' && i + 1 < diff.size() && diff[i + 1] == '\n'))
            out += diff[i];
    }
    return out;
}

struct FixtureRow {
    std::string_view name;
    const Firmware* file;
    std::vector<PageSettings> pages;
    UpdateOptions options;
    std::string_view diff;  // UTF-8, LF
};

class Fixtures : public testing::TestWithParam<FixtureRow> {};

TEST_P(Fixtures, ChangeExactlyThePagesLines)
{
    const FixtureRow& row = GetParam();
    const std::string old = test::Bytes(*row.file);
    const UpdateResult result = UpdateFirmware(old, row.pages, row.options);
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(Readable(*row.file, UnifiedDiff(old, result.text, row.file->name)), row.diff);

    // Every line keeps the file's own break, and the file its encoding.
    const auto breaks = std::count(result.text.begin(), result.text.end(), '\n');
    const auto crlf = [&] {
        std::ptrdiff_t n = 0;
        for (std::size_t at = result.text.find("\r\n"); at != std::string::npos; at = result.text.find("\r\n", at + 2))
            ++n;
        return n;
    }();
    EXPECT_EQ(crlf, row.file->crlf ? breaks : 0);
    EXPECT_EQ(result.text.starts_with("\xEF\xBB\xBF"), row.file->bom);
    EXPECT_EQ(IsValidUtf8(result.text), !row.file->gbk);
    EXPECT_EQ(result.encoding, row.file->gbk ? FileEncoding::Gbk : row.file->bom ? FileEncoding::Utf8WithBom : FileEncoding::Utf8);
}

const FixtureRow kFixtureRows[] = {
    {"timer frequency in main c, CR LF", &test::kMainCrLf, {Timer(TimerId::T0, "4096Hz", "1000")}, {},
     R"(--- main.c
+++ main.c
@@ -11,7 +11,7 @@
 static void InitTimer(void)
 {
 	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
-	T0 = 0xFFD7;	//T0频率设置为：100Hz
+	T0 = 0xFFFB;	//T0频率设置为：1000Hz
 	INT_Ctrl = 0x2000;
 }
 
)"},
    {"timer source and frequency", &test::kMainCrLf, {Timer(TimerId::T0, "Fosc/256", "10")}, {}, R"(--- main.c
+++ main.c
@@ -10,8 +10,8 @@
 
 static void InitTimer(void)
 {
-	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
-	T0 = 0xFFD7;	//T0频率设置为：100Hz
+	T0_Ctrl = 0x31;	//定时器选择时钟源为：Fosc/256
+	T0 = 0xDA80;	//T0频率设置为：10Hz
 	INT_Ctrl = 0x2000;
 }
 
)"},
    {"PWM inserted after the timer's last statement", &test::kMainCrLf, {Timer(TimerId::T0, "4096Hz", "100", "7")}, {},
     R"(--- main.c
+++ main.c
@@ -12,6 +12,7 @@
 {
 	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
 	T0 = 0xFFD7;	//T0频率设置为：100Hz
+	PWM0 = 7;
 	INT_Ctrl = 0x2000;
 }
 
)"},
    {"the same reload for another wanted frequency: its comment", &test::kMainCrLf,
     {Timer(TimerId::T0, "4096Hz", "99.95")}, {}, R"(--- main.c
+++ main.c
@@ -11,7 +11,7 @@
 static void InitTimer(void)
 {
 	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
-	T0 = 0xFFD7;	//T0频率设置为：100Hz
+	T0 = 0xFFD7;	//T0频率设置为：99.95Hz
 	INT_Ctrl = 0x2000;
 }
 
)"},
    {"no frequency wanted: the reload statement taken out", &test::kMainCrLf, {Timer(TimerId::T0, "4096Hz", {})}, {},
     R"(--- main.c
+++ main.c
@@ -11,7 +11,6 @@
 static void InitTimer(void)
 {
 	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
-	T0 = 0xFFD7;	//T0频率设置为：100Hz
 	INT_Ctrl = 0x2000;
 }
 
)"},
    {"clock and interrupts in one call, handlers untouched", &test::kMainCrLf,
     {Clock(4, 1), Interrupts({13, 12})}, {}, R"(--- main.c
+++ main.c
@@ -5,14 +5,14 @@
 
 static void InitClock(void)
 {
-	OSC_Unit = 0x30;	//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振
+	OSC_Unit = 0x91;	//PLL时钟为:49.152MHz;CPU时钟为:Fosc/2;自动弱振
 }
 
 static void InitTimer(void)
 {
 	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
 	T0 = 0xFFD7;	//T0频率设置为：100Hz
-	INT_Ctrl = 0x2000;
+	INT_Ctrl = 0x3000;
 }
 
 void FIQ(void)
)"},
    {"every page of the window, those the file lacks left out", &test::kMainCrLf,
     {Clock(4, 1), TimebaseSettings{}, Timer(TimerId::T0, "4096Hz", "100"), PageSettings(AdcSettings{}),
      Interrupts({13})},
     {.skipAbsentPages = true}, R"(--- main.c
+++ main.c
@@ -5,7 +5,7 @@
 
 static void InitClock(void)
 {
-	OSC_Unit = 0x30;	//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振
+	OSC_Unit = 0x91;	//PLL时钟为:49.152MHz;CPU时钟为:Fosc/2;自动弱振
 }
 
 static void InitTimer(void)
)"},
    {"comments left out of the lines written, kept on those that stay", &test::kMainCrLf, {Timer(TimerId::T0, "4096Hz", "1000")},
     {.comments = CommentPolicy::Never}, R"(--- main.c
+++ main.c
@@ -11,7 +11,7 @@
 static void InitTimer(void)
 {
 	T0_Ctrl = 0x34;	//定时器选择时钟源为：4096Hz
-	T0 = 0xFFD7;	//T0频率设置为：100Hz
+	T0 = 0xFFFB;
 	INT_Ctrl = 0x2000;
 }
 
)"},
    {"GBK timer split over lines, a user's comment on a line that keeps its meaning", &test::kTimerGbk,
     {Timer(TimerId::T1, "4096Hz", "1000")}, {}, R"(--- timer1.c
+++ timer1.c
@@ -6,8 +6,7 @@
 void timer_init(void)
 {
     T1_Ctrl = 0x4;           /* 4096Hz 时钟 */
-    T1
-        = 0xFFD7;
+    T1 = 0xFFFB;
     INT_Ctrl = 0x0400;
 }
 
)"},
    {"GBK comments written on request", &test::kTimerGbk, {Timer(TimerId::T1, "4096Hz", "1000")},
     {.comments = CommentPolicy::Always}, R"(--- timer1.c
+++ timer1.c
@@ -6,8 +6,7 @@
 void timer_init(void)
 {
     T1_Ctrl = 0x4;           /* 4096Hz 时钟 */
-    T1
-        = 0xFFD7;
+    T1 = 0xFFFB;	//T1频率设置为：1000Hz
     INT_Ctrl = 0x0400;
 }
 
)"},
    {"GBK clock appended", &test::kTimerGbk, {Clock(1, 0)}, {.append = true}, R"(--- timer1.c
+++ timer1.c
@@ -15,3 +15,4 @@
 {
     INT_Clear = 0x0400;     /* 清除T1中断 */
 }
+OSC_Unit = 0x30;	//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振
)"},
    {"BOM include file, interrupt statement split, no final break", &test::kInitBom, {Interrupts({6, 0})}, {},
     R"(--- init.inc
+++ init.inc
@@ -4,5 +4,4 @@
 AD_Ctrl = 0x1F9;
 ADMUX_Ctrl = 0x0;
 DA_Ctrl = 0x0;
-INT_Ctrl
-	= 0x4;
\ No newline at end of file
+INT_Ctrl = 0x41;
\ No newline at end of file
)"},
    {"pages appended in the order of the notebook, whatever the order given", &test::kTimerGbk,
     {Interrupts({10}), TimebaseSettings{1, 1}, Clock(1, 0)}, {.append = true}, R"(--- timer1.c
+++ timer1.c
@@ -15,3 +15,5 @@
 {
     INT_Clear = 0x0400;     /* 清除T1中断 */
 }
+OSC_Unit = 0x30;	//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振
+Timebase_Ctrl = 0x5;
)"},
    {"BOM include file without a final break, timer appended", &test::kInitBom,
     {Timer(TimerId::T1, "4096Hz", "1000")}, {.append = true}, R"(--- init.inc
+++ init.inc
@@ -5,4 +5,6 @@
 ADMUX_Ctrl = 0x0;
 DA_Ctrl = 0x0;
 INT_Ctrl
-	= 0x4;
\ No newline at end of file
+	= 0x4;
+T1_Ctrl = 0x4;	//定时器选择时钟源为：4096Hz
+T1 = 0xFFFB;	//T1频率设置为：1000Hz
)"},
    {"BOM include file, ADC channel", &test::kInitBom, {[] {
         AdcSettings s;
         s.channel = 3;
         return PageSettings(s);
     }()},
     {}, R"(--- init.inc
+++ init.inc
@@ -2,7 +2,7 @@
 OSC_Unit = 0x30;
 Timebase_Ctrl = 0x0;
 AD_Ctrl = 0x1F9;
-ADMUX_Ctrl = 0x0;
+ADMUX_Ctrl = 0x3;
 DA_Ctrl = 0x0;
 INT_Ctrl
 	= 0x4;
\ No newline at end of file
)"},
    {"BOM include file, timebase", &test::kInitBom, {TimebaseSettings{2, 1}}, {}, R"(--- init.inc
+++ init.inc
@@ -1,6 +1,6 @@
 ﻿// 由 quorvel-gen 生成，之后手工修改
 OSC_Unit = 0x30;
-Timebase_Ctrl = 0x0;
+Timebase_Ctrl = 0x9;
 AD_Ctrl = 0x1F9;
 ADMUX_Ctrl = 0x0;
 DA_Ctrl = 0x0;
)"},
};

INSTANTIATE_TEST_SUITE_P(Update, Fixtures, testing::ValuesIn(kFixtureRows), test::RowName{});

// A last line that ends with a CR but no LF: the lines that follow it make
// that CR the start of a CR LF, not a stray CR before another break.
TEST(Update, ALastLineEndingWithACrGetsItsLf)
{
    const UpdateResult result = UpdateFirmware("DA_Ctrl = 0x0;\r", std::vector<PageSettings>{PageSettings(AdcSettings{})},
                                               {.comments = CommentPolicy::Never});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, "DA_Ctrl = 0x0;\r\nAD_Ctrl = 0x1F9;\r\nADMUX_Ctrl = 0x0;");
    const UpdateResult appended = UpdateFirmware("int x;\r", std::vector<PageSettings>{Clock(1, 0)},
                                                 {.comments = CommentPolicy::Never, .append = true});
    EXPECT_EQ(appended.text, "int x;\r\nOSC_Unit = 0x30;\r\n");
}

// CRs before a CR LF, as a file converted twice has them, only end lines
// with empty ones: nothing follows them on the line to be taken into a
// comment.
TEST(Update, CrsBeforeACrLfAreNoLoneCr)
{
    const std::string text = "T0_Ctrl = 0x34;\r\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\r\r\r\nx = 1;\r\r\n";
    const UpdateResult same = UpdateFirmware(text, std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", "100")});
    ASSERT_TRUE(same.refusals.empty()) << same.refusals.front().message;
    EXPECT_FALSE(same.Changed(text));
    const UpdateResult changed = UpdateFirmware(text, std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", "200")});
    ASSERT_TRUE(changed.refusals.empty()) << changed.refusals.front().message;
    EXPECT_EQ(changed.text, "T0_Ctrl = 0x34;\r\r\nT0 = 0xFFEB;\t//T0频率设置为：200Hz\r\nx = 1;\r\r\n");
}

// A file of a BOM alone has no line yet: the appended lines come first.
TEST(Update, AppendedToABomAloneNoEmptyLineComesFirst)
{
    const UpdateResult result = UpdateFirmware("\xEF\xBB\xBF", std::vector<PageSettings>{Clock(1, 0)},
                                               {.comments = CommentPolicy::Never, .append = true});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, "\xEF\xBB\xBFOSC_Unit = 0x30;\r\n");
}

// ---- the fixed point -----------------------------------------------------------

// The file's text as the code reader is given it: UTF-8 as it lies, or GBK converted.
std::string ReaderText(const std::string& bytes)
{
    return IsValidUtf8(bytes) ? bytes : std::get<std::string>(GbkToUtf8(bytes));
}

// What the file says, page by page, as the code reader reads it.
std::vector<PageSettings> SettingsOf(const std::string& bytes) { return PagesFound(DecodeRegisterCode(ReaderText(bytes))); }

class FixedPoint : public testing::TestWithParam<const Firmware*> {};

TEST_P(FixedPoint, TheFilesOwnSettingsChangeNothing)
{
    const std::string old = test::Bytes(*GetParam());
    const std::vector<PageSettings> pages = SettingsOf(old);
    ASSERT_FALSE(pages.empty());
    for (const CommentPolicy comments : {CommentPolicy::AsInFile}) {
        const UpdateResult result = UpdateFirmware(old, pages, {.comments = comments});
        ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
        EXPECT_EQ(result.text, old);
        EXPECT_FALSE(result.Changed(old));
        // And page by page.
        for (const PageSettings& page : pages)
            EXPECT_EQ(UpdateFirmware(old, std::vector{page}).text, old) << page.index();
    }
}

INSTANTIATE_TEST_SUITE_P(Update, FixedPoint, testing::Values(&test::kMainCrLf, &test::kTimerGbk, &test::kInitBom),
                         [](const testing::TestParamInfo<const Firmware*>& row) {
                             return test::TestNameOf(row.param->name);
                         });

// ---- the code reader's statements ------------------------------------------------------

// The updater finds the statements the code reader reads, at the same lines,
// and takes those the preprocessor drops for dropped; so a file read without
// a problem is a fixed point of its own settings. The texts are ones on
// which the two once read different statements.
struct AgreementRow {
    std::string_view name;
    std::string bytes;           // as in the file
    std::vector<Kind> refusals;  // of an update with the settings read; none: it leaves the file as it is
    friend void PrintTo(const AgreementRow& row, std::ostream* out) { *out << row.name; }
};

std::string Gbk(std::string_view utf8) { return std::get<std::string>(Utf8ToGbk(utf8)); }

class ReaderAgreement : public testing::TestWithParam<AgreementRow> {};

TEST_P(ReaderAgreement, SameStatementsAndAFixedPoint)
{
    const AgreementRow& row = GetParam();
    const DecodeResult decoded = DecodeRegisterCode(ReaderText(row.bytes));
    ASSERT_TRUE(decoded.problems.empty()) << decoded.problems.size();
    const std::vector<PageSettings> pages = PagesFound(decoded);
    ASSERT_FALSE(pages.empty());
    const UpdateResult result = UpdateFirmware(row.bytes, pages);

    using Where = std::tuple<int, std::int64_t, bool>;  // register, line, dropped
    std::vector<Where> read;
    for (const Assignment& a : decoded.assignments)
        read.emplace_back(static_cast<int>(a.reg), a.line, a.form == AssignmentForm::Disabled);
    std::vector<Where> found;
    for (const RegisterStatement& s : FindRegisterStatements(row.bytes, result.encoding == FileEncoding::Gbk)) {
        if (!s.inside)  // the code reader reads it as part of the statement it stands in
            found.emplace_back(static_cast<int>(s.reg), s.line, s.inDeadCode);
    }
    EXPECT_EQ(found, read);

    std::vector<Kind> refused;
    for (const UpdateRefusal& r : result.refusals)
        refused.push_back(r.kind);
    EXPECT_EQ(refused, row.refusals);
    if (row.refusals.empty()) {
        EXPECT_EQ(result.text, row.bytes);
    }
}

const std::string kLongCondition = "#if 0" + std::string(70, ' ') + "|| 1\n";

const AgreementRow kAgreementRows[] = {
    {"a second else of one group drops its lines", "#if 0\n#else\n#else\nINT_Ctrl |= 4;\n#endif\nOSC_Unit = 0x30;\n", {}},
    {"the page's own statement there is refused as dropped",
     "#if 0\n#else\n#else\nOSC_Unit *= 2;\n#endif\nOSC_Unit = 0x30;\n", {Kind::InDeadCode}},
    {"elif 0 after an unknown condition", "#ifdef BOARD\n#elif 0\nINT_Ctrl |= 4;\n#endif\nOSC_Unit = 0x30;\n", {}},
    {"else after if 0 and elif 1", "#if 0\n#elif 1\nOSC_Unit = 0x30;\n#else\nINT_Ctrl |= 4;\n#endif\n", {}},
    {"a condition longer than the reader keeps is not known", kLongCondition + "OSC_Unit = 0x30;\n#endif\n", {}},
    {"a long comment after if 0 is none of its condition",
     "#if 0 /* " + std::string(70, '-') + " */\nINT_Ctrl |= 4;\n#endif\nOSC_Unit = 0x30;\n", {}},
    {"a statement inside one that #if 0 drops and that runs on past its #endif",
     "void f(void) {\n#if 0\n\tOSC_Unit = 1 +\n#endif\n\tOSC_Unit = 0x30\n}\nvoid g(void) { OSC_Unit = 0x30; }\n",
     {Kind::InDeadCode, Kind::Overlapping}},
    {"GBK: an escaped character whose second byte is a backslash ends no string",
     Gbk("const char* s = \"\\乗\"; OSC_Unit = 0x30;\n"), {Kind::GbkBackslash}},
    {"GBK: a directive ending in a character whose second byte is a backslash",
     Gbk("#define NAME 乗\nOSC_Unit = 0x30;\n"), {Kind::GbkBackslash}},
    {"a directive's comment that a backslash ends takes the next line",
     "#define X 1 // c \\\nINT_Ctrl |= 4;\nOSC_Unit = 0x30;\n", {}},
    {"a name of Chinese characters and a register's", "计数T0 = x;\nOSC_Unit = 0x30;\n", {}},
    {"a comment over lines in a directive takes the code after it into the macro",
     "#define X 1 /* c\r\n */ INT_Ctrl |= 4;\r\nOSC_Unit = 0x30;\r\n", {}},
    {"a backslash before CR CR LF joins the empty line only", "// c \\\r\r\nOSC_Unit = 0x30;\r\n", {}},
    // 噋 is 87 70: a 'p' of no exponent, which takes no sign into the number.
    {"GBK: a number's character ending in the byte of a 'p'", Gbk("T0_Ctrl = 0x30;\ny = 0噋-T0_Ctrl = 0x34;\n"),
     {Kind::AssignedTwice}},
    {"GBK: second bytes that are braces and letters", Gbk("亄亇丱SC_Unit = 1;\nOSC_Unit = 0x30; // 亅\n"), {}},
};

INSTANTIATE_TEST_SUITE_P(Update, ReaderAgreement, testing::ValuesIn(kAgreementRows), test::RowName{});

// ---- refusals -------------------------------------------------------------------------

struct Expected {
    Kind kind;
    std::int64_t line;
};

struct RefusalRow {
    std::string_view name;
    std::string_view text;
    std::vector<PageSettings> pages;
    std::vector<Expected> refusals;  // in line order
};

class Refusals : public testing::TestWithParam<RefusalRow> {};

TEST_P(Refusals, NameEveryReasonAndWriteNothing)
{
    const RefusalRow& row = GetParam();
    const UpdateResult result = UpdateFirmware(row.text, row.pages, {.append = false});
    std::vector<std::pair<Kind, std::int64_t>> got;
    for (const UpdateRefusal& r : result.refusals) {
        got.emplace_back(r.kind, r.line);
        EXPECT_FALSE(r.message.empty());
    }
    std::vector<std::pair<Kind, std::int64_t>> want;
    for (const Expected& e : row.refusals)
        want.emplace_back(e.kind, e.line);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(result.text.empty());
    EXPECT_FALSE(result.Changed(row.text));
}

const RefusalRow kRefusalRows[] = {
    {"assigned twice", "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\nT0_Ctrl = 0x30;\n", {Timer(TimerId::T0, "4096Hz", "100")},
     {{Kind::AssignedTwice, 3}}},
    {"assigned twice with the same value", "void a(void) { INT_Ctrl = 0x0; }\nvoid b(void) { INT_Ctrl = 0x0; }\n",
     {Interrupts({})}, {{Kind::AssignedTwice, 2}}},
    {"inside if 0", "#if 0\n\tOSC_Unit = 0x10;\n#endif\n\tOSC_Unit = 0x30;\n", {Clock(0, 0)},
     {{Kind::InDeadCode, 2}}},
    {"inside a nested if 0, the else of it live", "#if 0\n#ifdef X\nOSC_Unit = 0x10;\n#endif\n#else\nOSC_Unit = 0x30;\n#endif\n",
     {Clock(0, 0)}, {{Kind::InDeadCode, 3}}},
    {"in the else of if 1", "#if 1\nOSC_Unit = 0x30;\n#else\nOSC_Unit = 0x10;\n#endif\n", {Clock(0, 0)},
     {{Kind::InDeadCode, 4}}},
    {"an expression with a name", "INT_Ctrl = 0x2000 | mask;\n", {Interrupts({13})}, {{Kind::Expression, 1}}},
    {"a macro", "T0_Ctrl = 0x34;\nT0 = TIMER_RELOAD;\n", {Timer(TimerId::T0, "4096Hz", "100")},
     {{Kind::Expression, 2}}},
    {"a compound assignment", "INT_Ctrl |= 0x0004;\n", {Interrupts({2})}, {{Kind::Compound, 1}}},
    // The compiler takes the line after a line comment's backslash into the comment.
    {"a new comment where the old one takes the next line", "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\t//T0频率设置为：100Hz \\\nPWM0 = 3;\n",
     {Timer(TimerId::T0, "4096Hz", "1000")}, {{Kind::CommentGoesOn, 2}}},
    {"a line taken out whose comment takes the next line", "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t// D:\\fw\\\r\nx = 1;\r\n",
     {Timer(TimerId::T0, "4096Hz", {})}, {{Kind::CommentGoesOn, 2}}},
    {"a line added after one whose comment takes the next line", "T0_Ctrl = 0x34;\t// 4096Hz \\\r\nx = 1;\r\n",
     {Timer(TimerId::T0, "4096Hz", "1000")}, {{Kind::CommentGoesOn, 1}}},
    {"a comment that takes the next line past blanks", "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\t// x \\ \t\nPWM0 = 3;\n",
     {Timer(TimerId::T0, "4096Hz", "1000")}, {{Kind::CommentGoesOn, 2}}},
    // Found as the compiler does not have it, PWM0 = 7 would stay and win.
    {"a line of code joined to the next", "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\nPWM0 \\\n\t= 7;\n",
     {Timer(TimerId::T0, "4096Hz", "100", "3")}, {{Kind::JoinedLine, 3}}},
    {"no semicolon", "void f(void)\n{\n\tOSC_Unit = 0x30\n}\n", {Clock(0, 0)}, {{Kind::Unterminated, 3}}},
    // The compiler ends a line at a CR that no LF follows: the new comment
    // would take INT_Ctrl's statement in.
    {"a CR without an LF", "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\rINT_Ctrl = 0x2000;\n",
     {Timer(TimerId::T0, "4096Hz", "200")}, {{Kind::LoneCarriageReturn, 2}}},
    {"line breaks by CR alone", "OSC_Unit = 0x30;\t// clock\rvoid f(void) { }\r", {Clock(0, 0)},
     {{Kind::LoneCarriageReturn, 1}}},
    {"neither UTF-8 nor GBK", "OSC_Unit = 0x30;\t//\xFF\xFF\n", {Clock(0, 0)}, {{Kind::NotText, 1}}},
    {"none of the page's statements", "int main(void) { return 0; }\n", {Clock(0, 0)}, {{Kind::NoStatement, 0}}},
    {"the same timer twice", "T0_Ctrl = 0x34;\n", {Timer(TimerId::T0, "4096Hz", {}), Timer(TimerId::T0, "2Hz", {})},
     {{Kind::PageTwice, 0}}},
    {"a PWM value the page refuses", "T0_Ctrl = 0x34;\n", {Timer(TimerId::T0, "4096Hz", {}, "16")},
     {{Kind::Generation, 0}}},
    {"a line that would split another statement", "DA_Ctrl = 0x0; INT_Ctrl\n\t= 0x4;\n",
     {PageSettings(AdcSettings{})}, {{Kind::BreaksCode, 1}}},
    {"a line after a statement that the block's end follows", "void f(void) { T0_Ctrl = 0x34; }\n",
     {Timer(TimerId::T0, "4096Hz", "100")}, {{Kind::BreaksCode, 1}}},
    {"a line after the body of an if without braces", "void f(void)\n{\n\tif (a)\n\t\tT0_Ctrl = 0x34;\n}\n",
     {Timer(TimerId::T0, "4096Hz", "100")}, {{Kind::BreaksCode, 4}}},
    {"the body of an if without braces taken out", "T0_Ctrl = 0x34;\nif (a)\n\tT0 = 0xFFD7;\ny();\n",
     {Timer(TimerId::T0, "STOP", {})}, {{Kind::RemovalBreaksCode, 3}}},
    {"the body of an if before its else taken out", "T0_Ctrl = 0x34;\nif (a) T0 = 0xFFD7; else b();\n",
     {Timer(TimerId::T0, "STOP", {})}, {{Kind::RemovalBreaksCode, 2}}},
    {"a labelled statement taken out", "T0_Ctrl = 0x34;\nswitch (m) {\ncase 1: T0 = 0xFFD7;\n}\n",
     {Timer(TimerId::T0, "STOP", {})}, {{Kind::RemovalBreaksCode, 3}}},
    {"a part of a for's header taken out", "T0_Ctrl = 0x34;\nfor (T0 = 0x5; i < 3; i++)\n\ty();\n",
     {Timer(TimerId::T0, "STOP", {})}, {{Kind::RemovalBreaksCode, 2}}},
    {"a statement inside another one", "T0_Ctrl = 0x34;\nT0 = T1 = 0xFFD7;\n", {Timer(TimerId::T1, "4096Hz", "100")},
     {{Kind::Overlapping, 2}}},
    {"assigned again through a compound assignment: both named", "INT_Ctrl = 0x1;\nINT_Ctrl |= 0x4;\n",
     {Interrupts({0})}, {{Kind::AssignedTwice, 2}, {Kind::Compound, 2}}},
    {"every reason at once, in line order",
     "INT_Ctrl |= 0x4;\nT0_Ctrl = 0x34;\n#if 0\nT0 = 0xFFD7;\n#endif\nT0_Ctrl = 0x30;\nINT_Ctrl = 0x1;\n",
     {Timer(TimerId::T0, "4096Hz", "100"), Interrupts({0})},
     {{Kind::Compound, 1}, {Kind::InDeadCode, 4}, {Kind::AssignedTwice, 6}, {Kind::AssignedTwice, 7}}},
};

INSTANTIATE_TEST_SUITE_P(Update, Refusals, testing::ValuesIn(kRefusalRows), test::RowName{});

// Statements of other pages, members that share a name and registers named
// in comments and strings are not the page's.
TEST(Update, OnlyThePagesOwnStatements)
{
    const std::string text = "OSC_Unit = 0x30;\n"
                             "cfg.T0 = 5; p->T0_Ctrl = 1;\n"
                             "/* T0 = 0x1; */ // T0_Ctrl = 0x2;\n"
                             "puts(\"T0 = 0x3;\");\n"
                             "T0_Ctrl = 0x34;\n";
    const UpdateResult result = UpdateFirmware(text, std::vector<PageSettings>{Timer(TimerId::T0, "2Hz", {})});
    ASSERT_TRUE(result.refusals.empty());
    EXPECT_EQ(result.text, "OSC_Unit = 0x30;\n"
                           "cfg.T0 = 5; p->T0_Ctrl = 1;\n"
                           "/* T0 = 0x1; */ // T0_Ctrl = 0x2;\n"
                           "puts(\"T0 = 0x3;\");\n"
                           "T0_Ctrl = 0x2D;\n");
}

// Where the code around needs nothing of a statement, it changes: a line
// goes after a case's statement, a statement before other code on its line
// is taken out with the blanks up to that code, and an if that #if 0 leaves
// out does not govern the statement after it.
TEST(Update, StatementsThatTheCodeAroundLetChange)
{
    const std::string text = "void f(void)\n{\n#if 0\n\tif (a)\n#endif\n"
                             "\tT0_Ctrl = 0x34;\n"
                             "\tT0 = 0xFFD7; y = 2;\n"
                             "\tswitch (m) {\n\tcase 1: T1_Ctrl = 0x6;\n\t}\n}\n";
    const UpdateResult result = UpdateFirmware(
        text, std::vector<PageSettings>{Timer(TimerId::T0, "STOP", {}), Timer(TimerId::T1, "4096Hz", "100")});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, "void f(void)\n{\n#if 0\n\tif (a)\n#endif\n"
                           "\tT0_Ctrl = 0x36;\n"
                           "\ty = 2;\n"
                           "\tswitch (m) {\n\tcase 1: T1_Ctrl = 0x4;\n\tT1 = 0xFFD7;\n\t}\n}\n");
}

// A line added takes the indentation of the line it follows; a form feed or
// a vertical tab there breaks a page and is not repeated.
TEST(Update, AnAddedLineIsIndentedAsTheLineBefore)
{
    const std::pair<std::string, std::string> kIndents[] = {
        {"\t", "\t"}, {"    ", "    "}, {"\f\t", "\t"}, {"\v\t", "\t"}, {"\t\f ", "\t "}, {"\f", ""}};
    for (const auto& [indent, added] : kIndents) {
        const UpdateResult result = UpdateFirmware("void f(void)\n{\n" + indent + "T0_Ctrl = 0x34;\n}\n",
                                                   std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", "100")});
        EXPECT_EQ(result.text, "void f(void)\n{\n" + indent + "T0_Ctrl = 0x34;\n" + added + "T0 = 0xFFD7;\n}\n");
    }
}

// The same reload for another wanted frequency: the comment is rewritten
// where it is the timer page's, which names the frequency, and a comment of
// the user's stays as it is; so does the page's own for the same frequency,
// whatever blanks stand around it (a form feed and a vertical tab are blanks
// to the compiler as a space is).
TEST(Update, TheSameReloadKeepsAUsersComment)
{
    const auto updated = [](const std::string& comment) {
        const UpdateResult result = UpdateFirmware("T0_Ctrl = 0x34;\nT0 = 0xFFD7;" + comment + "\n",
                                                   std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", "100")});
        EXPECT_TRUE(result.refusals.empty()) << comment;
        return result.text;
    };
    for (const std::string comment : {"\t// my reload", "  /* my reload */", "\t//T0频率设置为：100Hz",
                                      "        //T0频率设置为：100Hz", "//T0频率设置为：100Hz \t", "\t\t//T0频率设置为：100Hz",
                                      "\v//T0频率设置为：100Hz", "\f //T0频率设置为：100Hz\v"})
        EXPECT_EQ(updated(comment), "T0_Ctrl = 0x34;\nT0 = 0xFFD7;" + comment + "\n");
    for (const std::string comment : {"\t//T0频率设置为：50Hz", "\t//T0频率设置为：50Hz\f"})
        EXPECT_EQ(updated(comment), "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\n") << comment;
}

// A GBK character whose second byte is 0x5C (淺 is 9C 5C, 乗 81 5C) is a
// backslash to a compiler that reads bytes and none to one that reads GBK.
// Where that changes the code (at the end of a line comment, in a literal,
// a directive or code) the file is refused whole, the character named;
// elsewhere in a comment it is one character as any other.
TEST(Update, AGbkSecondByteBackslashWhereCompilersDisagreeIsRefused)
{
    const struct {
        std::string_view name;
        std::string utf8;        // the file, before GBK
        std::int64_t line;       // of the refusal; 0: none
        std::string character;   // the character named
        std::string expected;    // the file updated, when it is not refused
    } rows[] = {
        {"at the end of a line comment", "T0_Ctrl = 0x34;\t// 睡眠較淺\r\nx = 1;\r\n", 1, "淺", {}},
        {"blanks after it", "x = 1;\r\nT0_Ctrl = 0x34;\t// 淺 \t\r\n", 2, "淺", {}},
        {"in a string", "s = \"乗\";\r\nT0_Ctrl = 0x34;\r\n", 1, "乗", {}},
        {"escaped in a string", "s = \"\\乗\";\r\nT0_Ctrl = 0x34;\r\n", 1, "乗", {}},
        {"in a character literal", "c = '乗';\r\nT0_Ctrl = 0x34;\r\n", 1, "乗", {}},
        {"in a directive", "#define NAME 乗\r\nT0_Ctrl = 0x34;\r\n", 1, "乗", {}},
        {"at the end of a directive's comment", "#define N 1 // 乗\r\nT0_Ctrl = 0x34;\r\n", 1, "乗", {}},
        {"in a name", "int a乗 = 1;\r\nT0_Ctrl = 0x34;\r\n", 1, "乗", {}},
        {"far from the page's statements", "T0_Ctrl = 0x34;\r\n\r\n// 淺\r\nvoid f(void);\r\n", 3, "淺", {}},
        {"inside a line comment", "T0_Ctrl = 0x34;\t// 淺水\r\nx = 1;\r\n", 0, {},
         "T0_Ctrl = 0x34;\t// 淺水\r\nT0 = 0xFFFB;\t//T0频率设置为：1000Hz\r\nx = 1;\r\n"},
        {"at the end of a block comment's line", "/* 淺\r\n*/\r\nT0_Ctrl = 0x34;\r\n", 0, {},
         "/* 淺\r\n*/\r\nT0_Ctrl = 0x34;\r\nT0 = 0xFFFB;\r\n"},
    };
    for (const auto& row : rows) {
        const std::string gbk = Gbk(row.utf8);
        const UpdateResult result = UpdateFirmware(gbk, std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", "1000")});
        ASSERT_EQ(result.encoding, FileEncoding::Gbk) << row.name;
        if (row.line == 0) {
            ASSERT_TRUE(result.refusals.empty()) << row.name << ": " << result.refusals.front().message;
            EXPECT_EQ(result.text, Gbk(row.expected)) << row.name;
            continue;
        }
        ASSERT_EQ(result.refusals.size(), 1u) << row.name;
        const UpdateRefusal& refusal = result.refusals.front();
        EXPECT_EQ(refusal.kind, Kind::GbkBackslash) << row.name;
        EXPECT_EQ(refusal.line, row.line) << row.name;
        EXPECT_EQ(refusal.detail, row.character) << row.name;
        EXPECT_NE(refusal.message.find(row.character), std::string::npos) << row.name;
        EXPECT_FALSE(result.Changed(gbk)) << row.name;
    }
}

// Where a file that is neither UTF-8 nor GBK goes wrong: the first line
// that is neither, or, where each line is one, the first of the kind that
// comes second; after a BOM, the first that is no UTF-8.
TEST(Update, WhereAFileIsNoTextIsNamed)
{
    const std::string gbk = Gbk("// 时钟");
    const struct {
        std::string_view name;
        std::string bytes;
        NotText::Why why;
        std::int64_t line;
        std::int64_t other;
        bool utf8;
    } rows[] = {
        {"a stray byte", "OSC_Unit = 0x30;\n// \xFF\n", NotText::Why::Neither, 2, 0, false},
        {"a GBK lead byte at the end", gbk + "\n\n" + gbk.substr(0, gbk.size() - 1), NotText::Why::Neither, 3, 0, false},
        // ✓ in UTF-8 is no GBK (时钟 in UTF-8 happens to be GBK too).
        {"GBK, then a UTF-8 line", gbk + "\r\nx = 1;\r\n// ✓\r\n", NotText::Why::Mixed, 3, 1, true},
        {"UTF-8, then a GBK line", "// ✓\n\n" + gbk + "\n", NotText::Why::Mixed, 3, 1, false},
        {"GBK after a BOM", "\xEF\xBB\xBFx = 1;\n" + gbk + "\n", NotText::Why::AfterBom, 2, 0, false},
        // UTF-16 of ASCII alone, which is UTF-8 to the byte.
        {"UTF-16", std::string("O\0S\0C\0\n\0x\0", 10), NotText::Why::Nul, 1, 0, false},
        {"a NUL on a later line", std::string("x = 1;\r\n//\0\r\n", 13), NotText::Why::Nul, 2, 0, false},
    };
    for (const auto& row : rows) {
        ASSERT_FALSE(ReadFirmwareText(row.bytes).has_value()) << row.name;
        const NotText where = WhereNotText(row.bytes);
        EXPECT_EQ(where.why, row.why) << row.name;
        EXPECT_EQ(where.line, row.line) << row.name;
        if (row.why == NotText::Why::Mixed) {
            EXPECT_EQ(where.other, row.other) << row.name;
            EXPECT_EQ(where.utf8, row.utf8) << row.name;
        }
        const UpdateResult result = UpdateFirmware(row.bytes, std::vector<PageSettings>{Clock(0, 0)});
        ASSERT_EQ(result.refusals.size(), 1u) << row.name;
        EXPECT_EQ(result.refusals.front().line, row.line) << row.name;
    }
}

// A refused right side is quoted as the reader has it: comments left out,
// in UTF-8 from a GBK file.
TEST(Update, ARefusalQuotesTheRightSideAsRead)
{
    const std::string gbk = std::get<std::string>(Utf8ToGbk("T0_Ctrl = 0x34;\r\nT0 = RELOAD /* 初值 */\r\n\t+ 1;\r\n"));
    const UpdateResult result = UpdateFirmware(gbk, std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", "100")});
    ASSERT_EQ(result.refusals.size(), 1u);
    EXPECT_EQ(result.refusals.front().detail, "RELOAD + 1");
    EXPECT_EQ(result.refusals.front().message,
              "T0 is set to RELOAD + 1, not to a number: what to write in its place is not clear");

    // A long one is cut as the reader cuts it.
    std::string terms = "INT_Ctrl = MASK";
    for (int k = 0; k < 5000; ++k)
        terms += " | 0x0";
    const UpdateResult cut = UpdateFirmware(terms + ";\n", std::vector<PageSettings>{Interrupts({})});
    ASSERT_EQ(cut.refusals.size(), 1u);
    EXPECT_EQ(cut.refusals.front().detail, "MASK | 0x0 | 0x0 | 0x0 | 0x0 | 0x0 | 0x0 | 0x0 | 0x0 | 0x0 |…");
}

// A constant expression is a value as a literal is: where the page keeps
// the value it stays as written, with its comment; where the page changes
// it, the page's line takes its place.
TEST(Update, AConstantExpressionIsAValue)
{
    const std::string text = "T0_Ctrl = 0x34;\r\nT0 = 65536 - 41;\t// mine\r\nT1_Ctrl = 0x4;\r\nT1 = ~0x28;\r\n";
    const auto updated = [&](const char* t0, const char* t1) {
        const UpdateResult result = UpdateFirmware(
            text, std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", t0), Timer(TimerId::T1, "4096Hz", t1)});
        EXPECT_TRUE(result.refusals.empty()) << result.refusals.front().message;
        return result.text;
    };
    EXPECT_EQ(updated("100", "100"), text);
    EXPECT_EQ(updated("1000", "100"),
              "T0_Ctrl = 0x34;\r\nT0 = 0xFFFB;\t//T0频率设置为：1000Hz\r\nT1_Ctrl = 0x4;\r\nT1 = ~0x28;\r\n");
    EXPECT_EQ(updated("100", "1000"), "T0_Ctrl = 0x34;\r\nT0 = 65536 - 41;\t// mine\r\nT1_Ctrl = 0x4;\r\nT1 = 0xFFFB;\r\n");
}

// A changed line the page writes no comment for (the interrupt and timebase
// pages, the PWM value, a reload whose wanted frequency is not known) keeps
// the user's comment, unless comments are left out; a comment of the timer
// page's naming the old wanted frequency goes.
TEST(Update, AChangedLineWithoutAPageCommentKeepsTheUsers)
{
    TimerSettings byValue = Timer(TimerId::T0, "4096Hz", {}, "7");
    byValue.reload = ComputedReload{0x5, 0, {}};
    const struct {
        std::string_view name;
        std::string file;
        PageSettings page;
        CommentPolicy policy;
        std::string expected;
    } rows[] = {
        {"interrupt, as in the file", "INT_Ctrl = 0x2000;\t// 定时器中断\n", Interrupts({13, 11}),
         CommentPolicy::AsInFile, "INT_Ctrl = 0x2800;\t// 定时器中断\n"},
        {"interrupt, all comments", "INT_Ctrl = 0x2000; /* mine */\n", Interrupts({11}), CommentPolicy::Always,
         "INT_Ctrl = 0x800; /* mine */\n"},
        {"interrupt, no comments", "INT_Ctrl = 0x2000;\t// 定时器中断\n", Interrupts({11}), CommentPolicy::Never,
         "INT_Ctrl = 0x800;\n"},
        {"timebase", "Timebase_Ctrl = 0x0;\t// 我的时基\n", TimebaseSettings{.tmb1 = 3}, CommentPolicy::AsInFile,
         "Timebase_Ctrl = 0x3;\t// 我的时基\n"},
        {"PWM and a reload by value",
         "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\t// my ticks\nPWM0 = 3;\t// duty\n", byValue, CommentPolicy::AsInFile,
         "T0_Ctrl = 0x34;\nT0 = 0x5;\t// my ticks\nPWM0 = 7;\t// duty\n"},
        {"a reload by value after one the page computed",
         "T0_Ctrl = 0x34;\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\n", byValue, CommentPolicy::AsInFile,
         "T0_Ctrl = 0x34;\nT0 = 0x5;\nPWM0 = 7;\n"},
    };
    for (const auto& row : rows) {
        const UpdateResult result =
            UpdateFirmware(row.file, std::vector<PageSettings>{row.page}, {.comments = row.policy});
        ASSERT_TRUE(result.refusals.empty()) << row.name << ": " << result.refusals.front().message;
        EXPECT_EQ(result.text, row.expected) << row.name;
    }
}

// The reload taken out and the PWM value added at once: the new line goes
// where the reload's line was, after the page's statement before it.
TEST(Update, ALineTakenOutAndOneAddedInItsPlace)
{
    const UpdateResult result = UpdateFirmware("T0_Ctrl = 0x34;\nT0 = 0xFFD7;\n",
                                               std::vector<PageSettings>{Timer(TimerId::T0, "4096Hz", {}, "5")});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, "T0_Ctrl = 0x34;\nPWM0 = 5;\n");
}

// A "//" comment in a directive runs to its line's end, and on over the
// next line where a backslash ends it, as the compiler splices lines before
// it drops comments: the statement there is no statement.
TEST(Update, ADirectivesCommentGoesOnAsTheCompilerHasIt)
{
    const std::string text = "#define X 1 // a comment \\\r\nINT_Ctrl = 0x7;\r\nINT_Ctrl = 0x5;\r\n";
    const UpdateResult result = UpdateFirmware(text, std::vector<PageSettings>{Interrupts({13})});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, "#define X 1 // a comment \\\r\nINT_Ctrl = 0x7;\r\nINT_Ctrl = 0x2000;\r\n");
}

// A directive right after the BOM is one, as the code reader has it: the
// statement in its macro body is none, and the one below is the only one.
TEST(Update, ADirectiveAfterTheBomIsOne)
{
    const std::string text = "\xEF\xBB\xBF#define X INT_Ctrl = 9;\nINT_Ctrl = 0x7;\n";
    const UpdateResult result = UpdateFirmware(text, std::vector<PageSettings>{Interrupts({13})});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, "\xEF\xBB\xBF#define X INT_Ctrl = 9;\nINT_Ctrl = 0x2000;\n");
}

// Only the first BOM is one. A second is a character of the first line, as
// to a compiler: the '#' after it starts no directive, and the statement
// below is no less read for standing under an "#if 0" that is none.
TEST(Update, ASecondBomIsACharacterOfTheFirstLine)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = bom + bom + "#if 0\nINT_Ctrl = 0x7;\n";
    const UpdateResult result = UpdateFirmware(text, std::vector<PageSettings>{Interrupts({13})});
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(result.text, bom + bom + "#if 0\nINT_Ctrl = 0x2000;\n");
}

// In GBK a character's second byte may be a bar (亅) or a letter (丱):
// it ends no string and starts no name.
TEST(Update, GbkSecondBytesAreNoCode)
{
    const std::string text = std::get<std::string>(Utf8ToGbk("const char* s = \"亅\"; OSC_Unit = 0x30;\n"
                                                               "丱SC_Unit = 0x30;\n"));
    const UpdateResult result = UpdateFirmware(text, std::vector<PageSettings>{Clock(1, 1)});
    ASSERT_EQ(result.encoding, FileEncoding::Gbk);
    ASSERT_TRUE(result.refusals.empty()) << result.refusals.front().message;
    EXPECT_EQ(std::get<std::string>(GbkToUtf8(result.text)),
              "const char* s = \"亅\"; OSC_Unit = 0x31;\n丱SC_Unit = 0x30;\n");
}

// The updater writes register statements only: a handler the interrupts
// enabled need and the file does not name is reported, not written.
TEST(Update, HandlersTheFileLacksAreNamed)
{
    const std::string main = test::Bytes(test::kMainCrLf);  // declares and defines FIQ
    const auto missing = [](const std::string& text, InterruptSettings interrupts) {
        std::vector<std::string> names;
        for (const MissingHandler& h : UpdateFirmware(text, std::vector<PageSettings>{interrupts}).missingHandlers) {
            EXPECT_EQ(h.declaration, "void " + h.name + "(void) __attribute__ ((ISR));");
            names.push_back(h.name);
        }
        return names;
    };
    EXPECT_EQ(missing(main, Interrupts({13, 11})), std::vector<std::string>{});
    EXPECT_EQ(missing(main, Interrupts({13, 12, 1})), (std::vector<std::string>{"IRQ1", "IRQ6"}));
    // Named in a comment, a string or left-out code only: still missing.
    EXPECT_EQ(missing("INT_Ctrl = 0x0; // IRQ3(void)\nputs(\"IRQ3(\");\n#if 0\nvoid IRQ3(void);\n#endif\n",
                      Interrupts({7})),
              std::vector<std::string>{"IRQ3"});
    EXPECT_EQ(missing("INT_Ctrl = 0x0;\nvoid __attribute__((ISR)) IRQ3(void) {}\n", Interrupts({7})),
              std::vector<std::string>{});
}

// ---- the diff -----------------------------------------------------------------------------

struct DiffRow {
    std::string_view name;
    std::string_view before;
    std::string_view after;
    std::string_view diff;
};

class Diffs : public testing::TestWithParam<DiffRow> {};

TEST_P(Diffs, AsDiffUWritesThem)
{
    const DiffRow& row = GetParam();
    EXPECT_EQ(UnifiedDiff(row.before, row.after, "f.c"), row.diff);
}

const DiffRow kDiffRows[] = {
    {"same", "a\nb\n", "a\nb\n", ""},
    {"one line changed in the middle", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nV\n6\n7\n8\n9\n",
     "--- f.c\n+++ f.c\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n"},
    {"changes far apart make two hunks", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "X\n2\n3\n4\n5\n6\n7\n8\n9\nY\n",
     "--- f.c\n+++ f.c\n@@ -1,4 +1,4 @@\n-1\n+X\n 2\n 3\n 4\n@@ -7,4 +7,4 @@\n 7\n 8\n 9\n-10\n+Y\n"},
    {"a line inserted", "a\nb\n", "a\nx\nb\n", "--- f.c\n+++ f.c\n@@ -1,2 +1,3 @@\n a\n+x\n b\n"},
    {"a line taken out", "a\nx\nb\n", "a\nb\n", "--- f.c\n+++ f.c\n@@ -1,3 +1,2 @@\n a\n-x\n b\n"},
    {"into an empty file", "", "a\n", "--- f.c\n+++ f.c\n@@ -0,0 +1 @@\n+a\n"},
    {"no break at the end", "a\nb", "a\nc",
     "--- f.c\n+++ f.c\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n"},
    {"CR LF kept in the lines", "a\r\nb\r\n", "a\r\nc\r\n", "--- f.c\n+++ f.c\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Update, Diffs, testing::ValuesIn(kDiffRows), test::RowName{});

TEST(Update, ChangedLinesGiveOldAndNewWithTheirNumbers)
{
    const auto changes = ChangedLines("a\r\nT0 = 0x1;\r\nb\r\n", "a\r\nT0 = 0x2;\r\nPWM0 = 3;\r\nb\r\n");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].oldFirst, 2);
    EXPECT_EQ(changes[0].newFirst, 2);
    EXPECT_EQ(changes[0].oldLines, std::vector<std::string>{"T0 = 0x1;"});
    EXPECT_EQ(changes[0].newLines, (std::vector<std::string>{"T0 = 0x2;", "PWM0 = 3;"}));
}

}  // namespace
}  // namespace quorvel
