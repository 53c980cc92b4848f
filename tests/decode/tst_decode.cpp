// The code reader: generated code read back gives the page states that wrote
// it, hand-written firmware reads as it should, and what no page can show is
// named. It is a long file for one reader: most of it is the tables of
// snippets and what each must read as.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "generator/code_area.h"
#include "generator/decode.h"
#include "generator/format.h"
#include "generator/gbk.h"
#include "generator/generators.h"
#include "generator/reload.h"
#include "generator/utf8.h"
#include "tests/support/allocation_count.h"
#include "tests/support/firmware_text.h"
#include "tests/support/seeded_random.h"

using namespace quorvel;

namespace {

// ---- random page states -----------------------------------------------------

using quorvel::test::Random;

// Round n of a test seeds its own generator with this base plus n, so a failing round can be
// repeated without running the rounds before it. The seed stands in the failure's trace.
unsigned BaseSeed() { return quorvel::test::BaseSeed(20240611u); }

// Any choice of every row of the page.
template <class Record, std::size_t N>
Record RandomRecord(Random& r, const std::array<Field<Record>, N>& fields)
{
    // The record starts from its default member values and the loop then sets the fields in the
    // table. A member with no entry in `fields` keeps its default, so the round trip compares it
    // as the default on both sides.
    Record record;
    // Int takes both bounds as possible results, hence the -1: a setting with four choices draws 0
    // to 3, and the index goes through the same Field::Set whatever the member's type is.
    for (const Field<Record>& field : fields)
        field.Set(record, r.Int(0, field.setting->ChoiceCount() - 1));
    return record;
}

// The independent draws can give a combination the page does not allow: the sleep option off with
// a CPU clock that does not offer it. Such a state would not survive the round trip, because the
// reader answers it with SleepOptionCleared, as the OSC_Unit = 0x3 row of DecodeImpossible shows.
// It is put right here after the draw.
ClockSettings RandomClock(Random& r)
{
    ClockSettings s = RandomRecord(r, kClockFields);
    // Every CPU clock but the sleep one re-checks the sleep option.
    if (!s.SleepOptionOffered())
        s.clockRunsInSleep = true;
    return s;
}

// A wanted frequency as a user types it: integers, fractions, exponents, blanks.
std::string RandomWanted(Random& r)
{
    // The four spellings are equally likely. The fraction's digits are joined as text, so 12 and 5
    // give "12.5", not 12.005. A text need not lead to a usable reload: RandomTimer accepts a
    // refusal and leaves the reload out.
    switch (r.Int(0, 3)) {
    case 0:
        return std::to_string(r.Int(1, 200000));
    case 1:
        return std::to_string(r.Int(0, 5000)) + "." + std::to_string(r.Int(1, 999));
    case 2:
        return std::to_string(r.Int(1, 9)) + "e" + std::to_string(r.Int(-1, 4));
    default:
        return " " + std::to_string(r.Int(1, 3000)) + " ";
    }
}

// A state the timer page can be in after "初值计算": a reload only for a
// source with a frequency, computed from the PLL and timebase given.
TimerSettings RandomTimer(Random& r, TimerId t, int pll, int storedTimebase)
{
    // The PLL and the timebase are parameters, not draws, because the code of a timer page does
    // not carry them. The caller must give the reader the same two values, in the context or as
    // register lines, or the frequency worked out from the reload will differ.
    TimerSettings s;
    s.timer = t;
    s.source = r.Int(0, timer::SourceCount(t) - 1);
    s.pll = pll;
    s.storedTimebaseCtrl = storedTimebase;
    // A computable source tries for a reload in three of four draws. The rest stay without one on
    // purpose, since a timer page with no computed reload has to read back without problems too.
    if (s.Source().Computable() && r.Int(0, 3) != 0) {
        // The inputs are taken from the state only now, after source, PLL and timebase are set;
        // taken earlier, the reload would be computed for the default ones.
        ReloadInputs inputs = s;
        inputs.wanted = RandomWanted(r);
        const auto computed = ComputeReload(inputs);
        // ComputeReload returns either an explanation or a refusal. On a refusal neither the text
        // nor the reload goes into the state, so the state never claims a wanted frequency that
        // has no reload beside it.
        if (const auto* explained = std::get_if<ReloadExplanation>(&computed)) {
            s.wanted = inputs.wanted;
            // The stored frequency is the one the reload really gives, not the one asked for:
            // 100Hz from 4096Hz takes 41 counts and gives 99. The reader works out the same figure
            // from the register value, which makes the two records comparable.
            s.reload = ComputedReload{explained->reload.value, explained->reload.actualFrequency, s.wanted};
        }
    }
    // PWM is drawn independently of the reload, so a state may have both, either or neither. The
    // text is within 0 to kPwmMax, as the reader refuses a greater duty value with PwmAboveMax.
    if (r.Flip()) {
        s.pwmWanted = true;
        s.pwmText = std::to_string(r.Int(0, timer::kPwmMax));
    }
    return s;
}

// A state with no box checked is a possible draw as well. It must still be written as code that
// the reader finds a page in, because the round trip expects exactly one page for each text.
InterruptSettings RandomInterrupts(Random& r)
{
    InterruptSettings s;
    for (bool& enabled : s.enabled)
        enabled = r.Flip();
    return s;
}

// An error is recorded with EXPECT and the text gathered so far is returned, since ASSERT can be
// used only in functions that return void. A failed generation therefore shows up twice, here and
// in the comparison that follows.
std::string Generated(const PageSettings& page, bool showComments)
{
    StringCodeArea area;
    const auto error = Generate(page, showComments, area);
    EXPECT_FALSE(error.has_value());
    return area.Text();
}

// Without comments the wanted frequency is not in the code.
TimerSettings AsReadBack(TimerSettings s, bool showComments)
{
    // The wanted text is held twice, in the page and in its reload, and both copies have to go.
    // The reload's value and real frequency stay, because the reader derives them from the
    // registers. `s` is a copy, so the caller can compare the full state in the other pass.
    if (s.reload && !showComments) {
        s.wanted.clear();
        s.reload->wantedFrequency.clear();
    }
    return s;
}

// Used in failure messages only. The kind is printed as its number, to be looked up in the order
// of ProblemKind.
std::string ProblemsText(const DecodeResult& result)
{
    std::string text;
    for (const Problem& p : result.problems)
        text += p.name + " line " + std::to_string(p.line) + ": kind " + std::to_string(static_cast<int>(p.kind)) +
                " " + p.text + "\n";
    return text;
}

// The reload check after the first round trip depends on this: with 400 rounds more than 100 must
// have a reload. Raising it past 100000 would make the seeds of the two round-trip tests overlap.
constexpr int kRounds = 400;

// ---- describing what was read ------------------------------------------------

std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) {
        // The first part is recognised by the text still being empty, not by its index, so empty
        // parts at the start leave no separator: {"", "a"} gives "a", while {"a", ""} gives "a"
        // and a separator.
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// Tells where the PLL or timebase behind a frequency came from: a register line that was read, the
// context because the code has no such line, or the context although the code has one that could
// not be read. The last return is for a value outside the enumeration; a switch without a default
// lets compilers warn about an enumerator left out.
std::string OriginText(Origin origin)
{
    switch (origin) {
    case Origin::Code: return " from code";
    case Origin::Context: return " assumed";
    case Origin::Unread: return " assumed, the code's unread";
    }
    return " ?";
}

// Turns an assignment into one line of text, so that a table row can state everything read in a
// single string. It starts as name@line=value, for example "T0@3=0xFFD7", with "?" for a value
// that was not read, and then adds whatever parts the reader filled in. Changing the order or the
// wording here changes the expected text of the tables.
std::string Describe(const Assignment& a)
{
    std::string text = std::string(Info(a.reg).name) + "@" + std::to_string(a.line) + a.op +
                       (a.value ? FormatRegisterValue(*a.value) : "?");
    // Code inside a dropped #if group has its value shown and nothing more; it has no part in the
    // pages, so its meaning is not described.
    if (a.form == AssignmentForm::Disabled)
        return text + " disabled";
    // A register assigned once gets neither word. Disabled assignments are not counted: a
    // Timebase_Ctrl inside #if 0 and another after it leave the second without "taken", as the row
    // if_0_is_dropped expects.
    if (a.assignmentsOfRegister > 1)
        text += a.Taken() ? " taken" : " superseded";
    for (const SettingChoice& s : a.settings) {
        text += " " + std::string(s.setting->caption) + "=";
        // A check box has no caption for its choice, so its state is written as on or off; the
        // other kinds show the caption of the chosen item.
        text += s.setting->kind == ControlKind::CheckBox ? (s.Checked() ? "on" : "off") : std::string(s.ChoiceCaption());
    }
    // Source indexes are per timer, so the caption has to be looked up in the right timer's list.
    // Registers of neither timer fall to T1 here, which does no harm because `t` is used only when
    // the assignment has a source or a reload.
    const TimerId t = a.reg == Register::T0Ctrl || a.reg == Register::T0 ? TimerId::T0 : TimerId::T1;
    if (a.source)
        text += " source=" + std::string(timer::SourceAt(t, *a.source).caption);
    // PLL and timebase are printed only when the frequency depends on them. A 4096Hz source shows
    // neither, Fosc/2 shows the PLL and Timebase shows the stored register value, so a row also
    // checks which inputs were used.
    if (a.reload) {
        const ReloadMeaning& m = *a.reload;
        if (m.source)
            text += " source=" + std::string(timer::SourceAt(t, *m.source).caption);
        text += " freq=" + (m.frequency ? std::to_string(*m.frequency) : "?");
        if (m.pll) {
            text += " pll=" + std::string(clock::kPllChoices[static_cast<std::size_t>(*m.pll)].caption) +
                    OriginText(m.pllOrigin);
        }
        if (m.storedTimebaseCtrl) {
            text += " timebase=" + FormatRegisterValue(static_cast<std::uint32_t>(*m.storedTimebaseCtrl)) +
                    OriginText(m.timebaseOrigin);
        }
        // The frequency named in the comment is shown even when it would give another reload
        // value; the mark tells the two apart. For 0xFFD7 at 4096Hz, "100" stands alone and "200"
        // is marked.
        if (m.commentFrequency)
            text += " wanted=" + *m.commentFrequency + (m.commentAgrees ? "" : " (disagrees)");
    }
    if (a.pwm)
        text += " pwm=" + std::to_string(*a.pwm);
    // INT_Ctrl prints both lists even when they are empty. Several boxes may share a handler:
    // 0x2800 has the boxes FIQ_T0 and FIQ_T1 and the single handler FIQ.
    if (a.reg == Register::IntCtrl) {
        std::vector<std::string> boxes;
        for (const interrupt::Source* box : a.interrupts)
            boxes.emplace_back(box->caption);
        std::vector<std::string> handlers(a.handlers.begin(), a.handlers.end());
        text += " boxes=" + Join(boxes, ",") + " handlers=" + Join(handlers, ",");
    }
    return text;
}

// The pages come in this fixed order, not in the order of the code, so expected strings have to
// follow it. A result that sets no page gives an empty string, which is what DecodeImpossible
// compares with.
std::string PagesSet(const DecodeResult& r)
{
    std::vector<std::string> pages;
    if (r.clock)
        pages.emplace_back("clock");
    if (r.timebase)
        pages.emplace_back("timebase");
    if (r.Timer(TimerId::T0))
        pages.emplace_back("T0");
    if (r.Timer(TimerId::T1))
        pages.emplace_back("T1");
    if (r.adc)
        pages.emplace_back("adc");
    if (r.interrupt)
        pages.emplace_back("interrupt");
    return Join(pages, ",");
}

// Table rows are named after their case.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& row)
{
    // GoogleTest accepts only letters, digits and underscores in such a name and wants it unique
    // within its suite. That is why the rows are named in snake case and not with sentences.
    return row.param.name;
}

// Joins the assignments in the order of the code and ends with the pages. The ending is there even
// when nothing was assigned, so a row always states which pages it expects.
std::string Describe(const DecodeResult& r)
{
    std::vector<std::string> parts;
    for (const Assignment& a : r.assignments)
        parts.push_back(Describe(a));
    return Join(parts, "; ") + " | pages: " + PagesSet(r);
}

}  // namespace

// ---- the round trip -------------------------------------------------------------

TEST(DecodeRoundTrip, EveryPageAloneReadsBackAsGenerated)
{
    // Counts the states that really had a reload, so that the test cannot pass by drawing timers
    // that leave the most demanding line out.
    int reloads = 0;
    for (int round = 0; round < kRounds; ++round) {
        const unsigned seed = BaseSeed() + static_cast<unsigned>(round);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVEL_DECODE_SEED replays it)");
        Random r(seed);
        DecodeContext context;
        // A page alone does not say which PLL or timebase its timer was computed for, so the
        // context carries them. The same two values go to RandomTimer below; a difference would
        // give the reloads other frequencies and break the comparison.
        context.pll = r.Int(0, clock::kPll.ChoiceCount() - 1);
        context.storedTimebaseCtrl = r.Int(0, 15);

        const ClockSettings clock = RandomClock(r);
        const TimebaseSettings timebase = RandomRecord(r, kTimebaseFields);
        const TimerId t = r.Flip() ? TimerId::T0 : TimerId::T1;
        const TimerSettings timerState = RandomTimer(r, t, context.pll, context.storedTimebaseCtrl);
        reloads += timerState.reload ? 1 : 0;
        const AdcSettings adc = RandomRecord(r, kAdcFields);
        const InterruptSettings interrupts = RandomInterrupts(r);

        // The same states are written in both forms, so a failure in one pass only points to the
        // comments and not to the register values.
        for (const bool comments : {true, false}) {
            SCOPED_TRACE(comments ? "with comments" : "without comments");
            // Besides the absence of problems this demands exactly one page, so a register line
            // taken for another page's would fail even if its own page came back right.
            const auto read = [&](const PageSettings& page) {
                const std::string text = Generated(page, comments);
                const DecodeResult result = DecodeRegisterCode(text, context);
                EXPECT_TRUE(result.problems.empty()) << text << "\n" << ProblemsText(result);
                EXPECT_EQ(PagesFound(result).size(), 1u) << text;
                return result;
            };
            // The left side is an optional and the right side a plain record. A page that was not
            // set compares unequal and fails, so no separate check for a value is needed.
            EXPECT_EQ(read(clock).clock, clock);
            EXPECT_EQ(read(timebase).timebase, timebase);
            EXPECT_EQ(read(timerState).Timer(t), AsReadBack(timerState, comments));
            EXPECT_EQ(read(adc).adc, adc);
            EXPECT_EQ(read(interrupts).interrupt, interrupts);
        }
    }
    // The property says little about the reload line unless many states have one.
    EXPECT_GT(reloads, kRounds / 4);
}

// All pages in one text: the timers' frequencies come from the OSC_Unit and
// Timebase_Ctrl lines, not from the context.
TEST(DecodeRoundTrip, AllPagesInOneTextReadBackTogether)
{
    for (int round = 0; round < kRounds; ++round) {
        // The offset keeps these seeds apart from those of the test above, whose rounds use the
        // base plus 0 to 399. The two tests then start from different seeds.
        const unsigned seed = BaseSeed() + 100000u + static_cast<unsigned>(round);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVEL_DECODE_SEED replays it)");
        Random r(seed);
        const ClockSettings clock = RandomClock(r);
        const TimebaseSettings timebase = RandomRecord(r, kTimebaseFields);
        // The timers need the register's value, not the page's choices, so the timebase is encoded
        // first, as the Timebase_Ctrl line will hold it.
        const int storedTimebase = TimebaseRegisterValue(timebase);
        // Both timers are computed from one PLL and one timebase value, because a text with one
        // OSC_Unit line and one Timebase_Ctrl line can give them no other.
        const TimerSettings t0 = RandomTimer(r, TimerId::T0, clock.pll, storedTimebase);
        const TimerSettings t1 = RandomTimer(r, TimerId::T1, clock.pll, storedTimebase);
        const AdcSettings adc = RandomRecord(r, kAdcFields);
        const InterruptSettings interrupts = RandomInterrupts(r);

        for (const bool comments : {true, false}) {
            SCOPED_TRACE(comments ? "with comments" : "without comments");
            std::string text;
            // A line break goes between the pages so that the last line of one does not run into
            // the next, where a line comment would swallow a register. The interrupt page is added
            // after the loop because it needs none behind it.
            for (const PageSettings& page : std::vector<PageSettings>{clock, timebase, t0, t1, adc}) {
                text += Generated(page, comments);
                text += kLineBreak;
            }
            text += Generated(interrupts, comments);

            // A context unlike the code: what the code says must win.
            DecodeContext context;
            // Both values differ from the code's for certain. The PLL moves on by one choice and
            // wraps at the end; the timebase becomes (v + 1) & 3, which is never v: 3 and 15 both
            // give 0, and 4 gives 1. A reader that used the context would therefore work from the
            // wrong inputs.
            context.pll = (clock.pll + 1) % clock::kPll.ChoiceCount();
            context.storedTimebaseCtrl = (storedTimebase + 1) & 3;
            const DecodeResult result = DecodeRegisterCode(text, context);
            EXPECT_TRUE(result.problems.empty()) << text << "\n" << ProblemsText(result);
            EXPECT_EQ(result.clock, clock);
            EXPECT_EQ(result.timebase, timebase);
            EXPECT_EQ(result.Timer(TimerId::T0), AsReadBack(t0, comments));
            EXPECT_EQ(result.Timer(TimerId::T1), AsReadBack(t1, comments));
            EXPECT_EQ(result.adc, adc);
            EXPECT_EQ(result.interrupt, interrupts);
            // The clock, the timebase, the two timers, the ADC and the interrupts make six; T0 and
            // T1 count as pages of their own.
            EXPECT_EQ(PagesFound(result).size(), 6u);
        }
    }
}

// ---- hand-written firmware --------------------------------------------------------

struct Snippet {
    const char* name;
    std::string text;
    std::string read;  // Describe() of the result
};

// Failures name the row, not its bytes.
void PrintTo(const Snippet& s, std::ostream* out) { *out << s.name; }

class DecodeSnippets : public testing::TestWithParam<Snippet> {};

TEST_P(DecodeSnippets, ReadsItsFields)
{
    const Snippet& s = GetParam();
    // No context is passed, so inputs the snippet does not set come from the default one. That is
    // where 24.576MHz and timebase 0x0 in the rows marked "assumed" come from.
    const DecodeResult result = DecodeRegisterCode(s.text);
    EXPECT_EQ(Describe(result), s.read);
    // The rows here must read without a single problem. A snippet that leaves something unread
    // belongs in DecodeImpossible or DecodeInPart.
    EXPECT_TRUE(result.problems.empty()) << ProblemsText(result);
}

// A register set in a way not read is no better than one not set for the
// calculator, and the reader says which it is.
TEST(DecodeReloads, InputsSetUnreadAreSaidToBe)
{
    // The first text hides both inputs behind names, the second behind |=. In the second the plain
    // assignments before it are readable, yet they must not be used: the |= is the last word on
    // the register and its outcome is not worked out.
    for (const char* text : {"Timebase_Ctrl = TB; OSC_Unit = CLK; T0_Ctrl = 0x1D; T0 = 0xFFF8; T1_Ctrl = 0x0; T1 = 0xD800;",
                             "Timebase_Ctrl = 1; Timebase_Ctrl |= 2; OSC_Unit = 0x70; OSC_Unit |= 0x60; "
                             "T0_Ctrl = 0x1D; T0 = 0xFFF8; T1_Ctrl = 0x0; T1 = 0xD800;"}) {
        const DecodeResult result = DecodeRegisterCode(text);
        // Only assignments with a reload are described. The control and clock lines, some of them
        // unreadable, would add text that this test is not about.
        std::vector<std::string> reloads;
        for (const Assignment& a : result.assignments) {
            if (a.reload)
                reloads.push_back(Describe(a));
        }
        // Both frequencies follow from the assumed inputs. 0xFFF8 is 8 counts below 65536, and the
        // timebase at 0x0 supplies 8 a second, hence 1. 0xD800 is 10240 counts, and 12288000 /
        // 10240 is 1200. The origin text is what tells the user that the figures may not hold for
        // this code.
        EXPECT_EQ(reloads, (std::vector<std::string>{
                               "T0@1=0xFFF8 source=Timebase freq=1 timebase=0x0 assumed, the code's unread",
                               "T1@1=0xD800 source=Fosc/2 freq=1200 pll=24.576MHz assumed, the code's unread"}))
            << text;
    }
}

// The wanted frequency a reload's comment names is not offered for the
// calculator to run again where the clock it was computed for is set in a
// way not read: --commands writes the reload as it is (--reload).
TEST(DecodeReloads, AWantedFrequencyOverAnUnreadInputIsNotTaken)
{
    // T0_Ctrl = 0x1D makes the timebase T0's source, so the lines put before this text decide
    // whether the clock of the reload is known.
    const std::string reload = "T0_Ctrl = 0x1D;\nT0 = 0xFFF8;\t//T0频率设置为：1Hz\n";
    // The fallback text keeps two outcomes apart: a page or reload that is missing, and a reload
    // that is there with its wanted frequency left empty. A missing reload would otherwise pass as
    // the expected "".
    const auto wanted = [](const std::string& text) {
        const DecodeResult result = DecodeRegisterCode(text);
        const std::optional<TimerSettings>& t0 = result.Timer(TimerId::T0);
        return t0 && t0->reload ? t0->reload->wantedFrequency : std::string("(no reload)");
    };
    // A register absent from the code is taken from the context, and one plainly set is taken from
    // the code; in both cases the comment's 1Hz agrees with the 8 counts and is kept. The two
    // checks after these set the register by a name and by |=, which leaves the reload in place
    // without its text.
    EXPECT_EQ(wanted(reload), "1");
    EXPECT_EQ(wanted("Timebase_Ctrl = 0x0;\n" + reload), "1");
    EXPECT_EQ(wanted("Timebase_Ctrl = TB;\n" + reload), "");
    EXPECT_EQ(wanted("Timebase_Ctrl = 0x0;\nTimebase_Ctrl |= 0x1;\n" + reload), "");
}

// What OSC_Unit = 0x13 reads as, shared by the rows that set it. The value is the same in each, so
// only the line number and the code around it differ.
const std::string kDefaultClock =
    "PLL Timer (Fosc)=24.576MHz CPU Clock=Fosc/8 自动弱振模式=on 睡眠时时钟仍工作=on";

// The frequencies can be checked by hand: the counter runs from the reload up to 65536, and the
// quotient is cut to an integer. 0xFFD7 is 41 counts, so 4096Hz gives 99. 0xB000 is 20480 counts,
// so Fosc/2 gives 1000 at 40.96MHz and 600 at 24.576MHz, which is how a row shows the PLL that was
// used. The expressions are worked out before the fields are read: (1 << 3) + (2 << 6) is 0x88.
INSTANTIATE_TEST_SUITE_P(
    Firmware, DecodeSnippets,
    testing::Values(
        Snippet{"octal", "OSC_Unit = 0217;",
                "OSC_Unit@1=0x8F PLL Timer (Fosc)=49.152MHz CPU Clock=停止（睡眠状态） 自动弱振模式=off "
                "睡眠时时钟仍工作=off | pages: clock"},
        Snippet{"decimal_with_suffix", "INT_Ctrl = 10240u;",
                "INT_Ctrl@1=0x2800 boxes=FIQ_T0,FIQ_T1 handlers=FIQ | pages: interrupt"},
        Snippet{"upper_hex_prefix_and_suffix", "DA_Ctrl = 0X138UL;",
                "DA_Ctrl@1=0x138 ADC触发方式=T0或T1锁存 DA0锁存方式=通过T1锁存 DA1锁存方式=通过T0锁存 | pages: adc"},
        Snippet{"comments_between_tokens", "OSC_Unit /* x */ = /* y */ 0x13 ;",
                "OSC_Unit@1=0x13 " + kDefaultClock + " | pages: clock"},
        Snippet{"statement_split_over_lines", "T0_Ctrl\r\n   =\r\n 0x34\r\n;\r\nT0 =\r\n0xFFD7;\r\n",
                "T0_Ctrl@1=0x34 选择定时器=T0 source=4096Hz; T0@5=0xFFD7 source=4096Hz freq=99 | pages: T0"},
        Snippet{"lf_line_ends", "AD_Ctrl = 0x3F;\nADMUX_Ctrl = 3;\nDA_Ctrl = 0x0;\n",
                "AD_Ctrl@1=0x3F 2V参考电压输出允许=on 参考电压设置=使用VDD做参考电压 Mic模式使能=off "
                "自动增益控制允许=on DAC最大电流=3mA@VDD = 3V; ADMUX_Ctrl@2=0x3 选择ADC通道=Line2 (IOA2); "
                "DA_Ctrl@3=0x0 ADC触发方式=直接锁存 DA0锁存方式=直接锁存 DA1锁存方式=直接锁存 | pages: adc"},
        Snippet{"gbk_comments",
                "OSC_Unit = 0x13;\t//PLL\xCA\xB1\xD6\xD3\xCE\xAA:24.576MHz;CPU\xCA\xB1\xD6\xD3\xCE\xAA:Fosc/8;"
                "\xD7\xD4\xB6\xAF\xC8\xF5\xD5\xF1\r\n"
                "T0_Ctrl = 0x34;\t//\xB6\xA8\xCA\xB1\xC6\xF7\xD1\xA1\xD4\xF1\xCA\xB1\xD6\xD3\xD4\xB4\xCE\xAA\xA3\xBA"
                "4096Hz\r\n"
                "T0 = 0xFFD7;\t//T0\xC6\xB5\xC2\xCA\xC9\xE8\xD6\xC3\xCE\xAA\xA3\xBA"
                "100Hz",
                "OSC_Unit@1=0x13 " + kDefaultClock +
                    "; T0_Ctrl@2=0x34 选择定时器=T0 source=4096Hz; T0@3=0xFFD7 source=4096Hz freq=99 | pages: clock,T0"},
        Snippet{"other_code_around",
                "#include \"reg061.h\"\n"
                "void Init(void)\n"
                "{\n"
                "    unsigned x = 0;  // OSC_Unit = 0x99;\n"
                "    if (x == 0 && T0 == 5) {\n"
                "        Timebase_Ctrl = 0xF;   /* 1024 Hz, 64 Hz */\n"
                "    }\n"
                "    x = INT_Ctrl;\n"
                "    regs.OSC_Unit = 5;\n"
                "    p->DA_Ctrl = 5;\n"
                "    printf(\"AD_Ctrl = 0x99;\");\n"
                "    putchar('=');\n"
                "}\n",
                "Timebase_Ctrl@6=0xF TMB2=1024Hz TMB1=64Hz | pages: timebase"},
        Snippet{"preprocessor_lines_and_octal_pwm",
                "#define INIT() \\\r\n    OSC_Unit = 0x99;\r\nT1_Ctrl = 0x6;\r\nPWM1 = 07;\r\n",
                "T1_Ctrl@3=0x6 选择定时器=T1 source=STOP; PWM1@4=0x7 pwm=7 | pages: T1"},
        Snippet{"pll_from_the_code", "OSC_Unit = 0x73;\nT0_Ctrl = 0x30;\nT0 = 0xB000;",
                "OSC_Unit@1=0x73 PLL Timer (Fosc)=40.96MHz CPU Clock=Fosc/8 自动弱振模式=on 睡眠时时钟仍工作=on; "
                "T0_Ctrl@2=0x30 选择定时器=T0 source=Fosc/2; "
                "T0@3=0xB000 source=Fosc/2 freq=1000 pll=40.96MHz from code | pages: clock,T0"},
        Snippet{"pll_assumed", "T0 = 0xB000; T0_Ctrl = 0x30;",
                "T0@1=0xB000 source=Fosc/2 freq=600 pll=24.576MHz assumed; T0_Ctrl@1=0x30 选择定时器=T0 "
                "source=Fosc/2 | pages: T0"},
        Snippet{"timebase_from_the_code", "Timebase_Ctrl = 0x3;\nT0_Ctrl = 0x1D;\nT0 = 0xFFC0;",
                "Timebase_Ctrl@1=0x3 TMB2=128Hz TMB1=64Hz; T0_Ctrl@2=0x1D 选择定时器=T0 source=Timebase; "
                "T0@3=0xFFC0 source=Timebase freq=1 timebase=0x3 from code | pages: timebase,T0"},
        Snippet{"timebase_assumed", "T0_Ctrl = 0x1D; T0 = 0xFFF8;",
                "T0_Ctrl@1=0x1D 选择定时器=T0 source=Timebase; "
                "T0@1=0xFFF8 source=Timebase freq=1 timebase=0x0 assumed | pages: T0"},
        Snippet{"same_value_twice", "INT_Ctrl = 0x80;\nINT_Ctrl = 128;",
                "INT_Ctrl@1=0x80 superseded boxes=IRQ3_KEY handlers=IRQ3; INT_Ctrl@2=0x80 taken boxes=IRQ3_KEY handlers=IRQ3 | "
                "pages: interrupt"},
        Snippet{"wanted_frequency_in_the_comment", "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz",
                "T0_Ctrl@1=0x34 选择定时器=T0 source=4096Hz; T0@2=0xFFD7 source=4096Hz freq=99 wanted=100 | pages: T0"},
        Snippet{"blanks_after_the_comment", "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz \t \r\n",
                "T0_Ctrl@1=0x34 选择定时器=T0 source=4096Hz; T0@2=0xFFD7 source=4096Hz freq=99 wanted=100 | pages: T0"},
        Snippet{"comment_frequency_that_gives_another_value", "T1_Ctrl = 0x4;\r\nT1 = 0xFFD7;\t//T1频率设置为：200Hz",
                "T1_Ctrl@1=0x4 选择定时器=T1 source=4096Hz; T1@2=0xFFD7 source=4096Hz freq=99 wanted=200 (disagrees) "
                "| pages: T1"},
        Snippet{"the_other_timers_comment", "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T1频率设置为：100Hz",
                "T0_Ctrl@1=0x34 选择定时器=T0 source=4096Hz; T0@2=0xFFD7 source=4096Hz freq=99 | pages: T0"},
        Snippet{"or_of_literals", "INT_Ctrl = 0x2000 | 0x80;",
                "INT_Ctrl@1=0x2080 boxes=FIQ_T0,IRQ3_KEY handlers=FIQ,IRQ3 | pages: interrupt"},
        Snippet{"shifts_sums_and_parentheses", "DA_Ctrl = (1 << 3) + (2 << 6);",
                "DA_Ctrl@1=0x88 ADC触发方式=通过T0锁存 DA0锁存方式=通过T0锁存 DA1锁存方式=直接锁存 | pages: adc"},
        Snippet{"complement_in_16_bits_and_mask", "INT_Ctrl = ~0xFFFB & 0xFFFF;",
                "INT_Ctrl@1=0x4 boxes=IRQ5_2Hz handlers=IRQ5 | pages: interrupt"},
        Snippet{"xor_and_right_shift", "Timebase_Ctrl = (0xF0 >> 4) ^ 0x5;",
                "Timebase_Ctrl@1=0xA TMB2=512Hz TMB1=32Hz | pages: timebase"},
        Snippet{"if_0_is_dropped", "#if 0\nTimebase_Ctrl = 0x99;\n#endif\nTimebase_Ctrl = 3;",
                "Timebase_Ctrl@2=0x99 disabled; Timebase_Ctrl@4=0x3 TMB2=128Hz TMB1=64Hz | pages: timebase"},
        Snippet{"else_of_if_0_is_read", "#if 0 /* old */\nTimebase_Ctrl = 1;\n#else\nTimebase_Ctrl = 3;\n#endif",
                "Timebase_Ctrl@2=0x1 disabled; Timebase_Ctrl@4=0x3 TMB2=128Hz TMB1=64Hz | pages: timebase"},
        Snippet{"else_of_if_1_is_dropped", "#if 1\nTimebase_Ctrl = 3;\n#else\nTimebase_Ctrl = 1;\n#endif",
                "Timebase_Ctrl@2=0x3 TMB2=128Hz TMB1=64Hz; Timebase_Ctrl@4=0x1 disabled | pages: timebase"},
        Snippet{"nested_groups_inside_if_0",
                "#if 0\n#ifdef X\nTimebase_Ctrl = 1;\n#else\nTimebase_Ctrl = 2;\n#endif\n#endif\nTimebase_Ctrl = 3;",
                "Timebase_Ctrl@3=0x1 disabled; Timebase_Ctrl@5=0x2 disabled; Timebase_Ctrl@8=0x3 TMB2=128Hz TMB1=64Hz "
                "| pages: timebase"},
        // The compiler splices the line after a line comment's backslash into the comment.
        Snippet{"line_comment_spliced_onto_the_next_line",
                "Timebase_Ctrl = 1;\r\n// the old one, in D:\\backup\\\r\nTimebase_Ctrl = 3;\r\n",
                "Timebase_Ctrl@1=0x1 TMB2=128Hz TMB1=16Hz | pages: timebase"},
        Snippet{"unknown_condition_is_read", "#ifdef BOARD_B\nTimebase_Ctrl = 3;\n#endif",
                "Timebase_Ctrl@2=0x3 TMB2=128Hz TMB1=64Hz | pages: timebase"},
        Snippet{"a_condition_too_long_to_keep_is_not_known",
                "#if 0" + std::string(70, ' ') + "|| 1\nTimebase_Ctrl = 3;\n#endif",
                "Timebase_Ctrl@2=0x3 TMB2=128Hz TMB1=64Hz | pages: timebase"},
        Snippet{"a_comment_past_the_part_kept_is_none_of_the_condition",
                "#if 0" + std::string(70, ' ') + "/* old */\nTimebase_Ctrl = 1;\n#endif\nTimebase_Ctrl = 3;",
                "Timebase_Ctrl@2=0x1 disabled; Timebase_Ctrl@4=0x3 TMB2=128Hz TMB1=64Hz | pages: timebase"},
        Snippet{"a_directive_right_after_a_bom", "\xEF\xBB\xBF#define X Timebase_Ctrl = 9;\nTimebase_Ctrl = 3;",
                "Timebase_Ctrl@2=0x3 TMB2=128Hz TMB1=64Hz | pages: timebase"},
        Snippet{"the_last_assignment_is_taken", "Timebase_Ctrl = 1;\nvoid f(void) { Timebase_Ctrl = 2; }",
                "Timebase_Ctrl@1=0x1 superseded TMB2=128Hz TMB1=16Hz; Timebase_Ctrl@2=0x2 taken TMB2=128Hz TMB1=32Hz "
                "| pages: timebase"}),
    CaseName<Snippet>);

// The wanted frequency goes into the record only when the comment agrees.
TEST(DecodeReload, RecordTakesTheCommentsFrequencyOnlyWhenItAgrees)
{
    // The page is dereferenced without a check, so a text given to this helper must set T0: it
    // needs a readable T0_Ctrl and no problem on T0's registers.
    const auto reload = [](const std::string& text) { return DecodeRegisterCode(text).Timer(TimerId::T0)->reload; };
    // Agreement is judged by the register value, not by the frequency. 4096 / 100 is about 41
    // counts, which is 0xFFD7, so "100" is kept although the timer runs at 99; 4096 / 200 is about
    // 20 counts, another value, so "200" is dropped.
    EXPECT_EQ(reload("T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz"), (ComputedReload{0xFFD7, 99, "100"}));
    EXPECT_EQ(reload("T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：200Hz"), (ComputedReload{0xFFD7, 99, ""}));
    EXPECT_EQ(reload("T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;"), (ComputedReload{0xFFD7, 99, ""}));
}

// The expected comment is what follows the two slashes. An empty string means that a comment is
// there with nothing in it, and no value means that the line has no comment; the reader must keep
// the two apart.
struct CommentCase {
    const char* name;
    std::string text;
    std::optional<std::string> comment;  // of the first assignment
};

void PrintTo(const CommentCase& c, std::ostream* out) { *out << c.name; }

class DecodeComments : public testing::TestWithParam<CommentCase> {};

TEST_P(DecodeComments, KeepsTheLineCommentsBytes)
{
    const DecodeResult result = DecodeRegisterCode(GetParam().text);
    // Stops the test before front() is called on an empty list, which would be undefined
    // behaviour.
    ASSERT_FALSE(result.assignments.empty());
    EXPECT_EQ(result.assignments.front().comment, GetParam().comment);
}

// A comment belongs to an assignment when it stands on the line where the semicolon is. One
// between the equals sign and the value, or on a later line, is not taken. The carriage return is
// left out, leading blanks are kept, and GBK bytes come through unconverted.
INSTANTIATE_TEST_SUITE_P(
    Firmware, DecodeComments,
    testing::Values(
        CommentCase{"utf8_without_the_cr", "T0 = 0xFFD7;\t//T0频率设置为：100Hz\r\nT0_Ctrl = 0x34;",
                    "T0频率设置为：100Hz"},
        CommentCase{"gbk_bytes_as_they_are", "T0_Ctrl = 0x34;\t//\xB6\xA8\xCA\xB1\xC6\xF7\r\n",
                    "\xB6\xA8\xCA\xB1\xC6\xF7"},
        CommentCase{"empty_comment", "AD_Ctrl = 0x1F9;\t//\r\n", ""},
        CommentCase{"no_comment", "AD_Ctrl = 0x1F9;\r\n// a comment of the next line\r\n", std::nullopt},
        CommentCase{"a_comment_line_follows", "T0_Ctrl = 0x34;  //A\n\n// ---- 定时器 ----\nT0 = 0xFFFB;", "A"},
        CommentCase{"on_the_line_of_the_semicolon", "AD_Ctrl = // not this one\r\n 0x1F9; // this one", " this one"}),
    CaseName<CommentCase>);

// ---- what no page can show ------------------------------------------------------------

struct Impossible {
    const char* name;
    std::string text;
    std::string problemName;  // Problem::name: the register, or the name as written
    // Zero for the two rows with no live assignment, where there is no line to point to and the
    // name is empty as well.
    LineNumber line;
    ProblemKind kind;
};

void PrintTo(const Impossible& c, std::ostream* out) { *out << c.name; }

class DecodeImpossible : public testing::TestWithParam<Impossible> {};

TEST_P(DecodeImpossible, IsNamedAndItsPageNotSet)
{
    const Impossible& c = GetParam();
    const DecodeResult result = DecodeRegisterCode(c.text);
    // The list is searched, not compared, so other problems may stand beside the expected one.
    // Name, line and kind must match in the same entry; two entries that match in part do not
    // count.
    bool named = false;
    for (const Problem& p : result.problems)
        named = named || (p.name == c.problemName && p.line == c.line && p.kind == c.kind);
    EXPECT_TRUE(named) << ProblemsText(result);
    // This holds although several rows have a readable line for the same page: with T0_Ctrl = 0x34
    // in order and T0 = TIMER_RELOAD unreadable, T0 is left unset as a whole and not set by half.
    EXPECT_EQ(PagesSet(result), "") << "a page with a problem must not be set";
}

// Rows about a bad reload or PWM value first set a good control register, so a missing control
// line cannot be what keeps the page unset. With two assignments of one register the last decides:
// Timebase_Ctrl = 1 does not stand in for the unreadable 0x10 after it.
INSTANTIATE_TEST_SUITE_P(
    Firmware, DecodeImpossible,
    testing::Values(
        Impossible{"ad_ctrl_without_its_fixed_bits", "AD_Ctrl = 0x1C0;", "AD_Ctrl", 1, ProblemKind::MissingFixedBits},
        Impossible{"osc_unit_bits_above_7", "OSC_Unit = 0x113;", "OSC_Unit", 1, ProblemKind::StrayBits},
        Impossible{"da_ctrl_bits_outside_its_fields", "DA_Ctrl = 0x7;", "DA_Ctrl", 1, ProblemKind::StrayBits},
        Impossible{"admux_ctrl_above_its_field", "ADMUX_Ctrl = 0x8;", "ADMUX_Ctrl", 1, ProblemKind::StrayBits},
        Impossible{"timebase_bits_above_its_fields", "Timebase_Ctrl = 0x10;", "Timebase_Ctrl", 1,
                   ProblemKind::StrayBits},
        Impossible{"pll_field_without_an_item", "OSC_Unit = 0xB3;", "OSC_Unit", 1, ProblemKind::NoChoice},
        Impossible{"sleep_option_cleared_for_another_cpu_clock", "OSC_Unit = 0x3;", "OSC_Unit", 1,
                   ProblemKind::SleepOptionCleared},
        Impossible{"value_outside_16_bits", "INT_Ctrl = 0x10000;", "INT_Ctrl", 1, ProblemKind::TooLarge},
        Impossible{"literal_beyond_64_bits", "INT_Ctrl = 99999999999999999999999;", "INT_Ctrl", 1,
                   ProblemKind::TooLarge},
        Impossible{"expression_beyond_16_bits", "INT_Ctrl = 0x8000 << 1;", "INT_Ctrl", 1, ProblemKind::TooLarge},
        Impossible{"expression_wrapping_round_its_type", "INT_Ctrl = 0xFFFF + 1;", "INT_Ctrl", 1,
                   ProblemKind::TooLarge},
        Impossible{"t1_ctrl_value_of_no_t1_item", "T1_Ctrl = 0x5;", "T1_Ctrl", 1, ProblemKind::NoTimerSource},
        Impossible{"t0_ctrl_value_of_no_t0_item", "T0_Ctrl = 0x38;", "T0_Ctrl", 1, ProblemKind::NoTimerSource},
        Impossible{"last_of_two_assignments_unreadable", "Timebase_Ctrl = 1;\r\n\r\nTimebase_Ctrl = 0x10;",
                   "Timebase_Ctrl", 3, ProblemKind::StrayBits},
        Impossible{"reload_without_its_control", "T1 = 0xFFD7;", "T1", 1, ProblemKind::NeedsControl},
        Impossible{"pwm_without_its_control", "PWM0 = 3;", "PWM0", 1, ProblemKind::NeedsControl},
        Impossible{"pwm_above_15", "T0_Ctrl = 0x36;\nPWM0 = 16;", "PWM0", 2, ProblemKind::PwmAboveMax},
        Impossible{"reload_for_a_source_without_frequency", "T0_Ctrl = 0x3D;\nT0 = 0xFF00;", "T0", 2,
                   ProblemKind::NoSourceFrequency},
        Impossible{"reload_that_was_never_computed", "T0_Ctrl = 0x34;\r\nT0 = ;", "T0", 2, ProblemKind::NoValue},
        Impossible{"right_side_names_its_register", "OSC_Unit = OSC_Unit | 0x10;", "OSC_Unit", 1,
                   ProblemKind::NameInValue},
        Impossible{"macro", "T0_Ctrl = 0x34;\nT0 = TIMER_RELOAD;", "T0", 2, ProblemKind::NameInValue},
        Impossible{"chained_assignment", "T0_Ctrl = 0x34;\nT0 = T0 = 0xFFD7;", "T0", 2,
                   ProblemKind::ChainedAssignment},
        Impossible{"division_by_zero", "T1_Ctrl = 0x6; PWM1 = 1 / 0;", "PWM1", 1, ProblemKind::NotConstant},
        Impossible{"unclosed_parenthesis", "INT_Ctrl = (0x80 | 0x10;", "INT_Ctrl", 1, ProblemKind::NotConstant},
        Impossible{"bad_octal_digit", "ADMUX_Ctrl = 08;", "ADMUX_Ctrl", 1, ProblemKind::InvalidLiteral},
        Impossible{"fraction", "INT_Ctrl = 1.5;", "INT_Ctrl", 1, ProblemKind::InvalidLiteral},
        Impossible{"compound_assignment", "INT_Ctrl = 0x80;\nINT_Ctrl |= 0x10;", "INT_Ctrl", 2,
                   ProblemKind::CompoundAssignment},
        Impossible{"no_semicolon", "Timebase_Ctrl = 3", "Timebase_Ctrl", 1, ProblemKind::NotTerminated},
        Impossible{"whole_timer_control_register", "T0_Ctrl = 0x34;\nTA_Ctrl = 3;", "TA_Ctrl", 2,
                   ProblemKind::WholeTimerRegister},
        Impossible{"no_register_at_all", "int main(void) { int T0_Ctrl2 = 1; return T0_Ctrl2 == 1; }", "", 0,
                   ProblemKind::NoAssignment},
        Impossible{"only_in_disabled_code", "#if 0\nOSC_Unit = 0x13;\n#endif\n", "", 0, ProblemKind::NoAssignment}),
    CaseName<Impossible>);

// A problem keeps only its own page from being set.
TEST(DecodeProblems, OnlyThePageOfTheProblemIsLeftAlone)
{
    // DA_Ctrl has bits outside its fields and T1 has no T1_Ctrl, which makes the two problems. T0
    // and T1 are separate pages, so T1's problem does not touch T0, and T0_Ctrl without a reload
    // line is enough to set T0.
    const DecodeResult result = DecodeRegisterCode("OSC_Unit = 0x13;\r\nDA_Ctrl = 0x7;\r\nT1 = 0xFFD7;\r\nT0_Ctrl = 0x34;");
    EXPECT_EQ(PagesSet(result), "clock,T0");
    EXPECT_EQ(result.problems.size(), 2u) << ProblemsText(result);
}

// An ADC register alone sets its own fields; the others keep the page's.
TEST(DecodeAdc, FieldsOfRegistersNotInTheCodeKeepTheContextsValues)
{
    DecodeContext context;
    context.adc.micMode = false;
    context.adc.trigger = 2;
    context.adc.channel = 1;
    // Copied after the context has been changed, so the comparison covers the whole record: the
    // channel must come from the code, and the rest must be exactly what the context held.
    AdcSettings expected = context.adc;
    expected.channel = 5;
    EXPECT_EQ(DecodeRegisterCode("ADMUX_Ctrl = 5;", context).adc, expected);
}

TEST(DecodeUtf8, TellsWellFormedUtf8FromGbkAndBrokenBytes)
{
    EXPECT_TRUE(IsValidUtf8("T0频率设置为：100Hz"));
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));              // U+1F600
    // C6 B5 on its own would pass as a two-byte UTF-8 character. It is C2 followed by CA, which is
    // outside the continuation bytes 80 to BF, that gives the text away, so the check may not stop
    // at the first good character.
    EXPECT_FALSE(IsValidUtf8("\xC6\xB5\xC2\xCA"));            // 频率 in GBK
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));                    // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xE9\xA2"));                    // cut short
    // The form is a proper four-byte one and only its value is out of range: it stands for
    // 0x110000, one past the last code point. The surrogate above is the same sort of case, as its
    // bytes stand for D800.
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));            // beyond U+10FFFF
}

// ---- firmware read in part ------------------------------------------------------------

namespace {

// Unlike an Impossible row, a row here states the complete outcome: which pages are still set and
// the exact list of problems.
struct PartCase {
    const char* name;
    std::string text;
    std::string pages;     // PagesSet()
    std::string problems;  // "line:kind" of each problem, in order
};

void PrintTo(const PartCase& c, std::ostream* out) { *out << c.name; }

// Writes the problems in the order they were told, so the order is tested too. Further problems
// that were folded into one entry show as "+n": four on one line of the same kind become one entry
// with +3.
std::string ProblemList(const DecodeResult& r)
{
    std::vector<std::string> parts;
    for (const Problem& p : r.problems)
        parts.push_back(std::to_string(p.line) + ":" + std::to_string(static_cast<int>(p.kind)) +
                        (p.more ? "+" + std::to_string(p.more) : ""));
    return Join(parts, " ");
}

// Writes one expected entry in the form ProblemList uses, so rows can name the kind by its
// enumerator and stay right when its number changes. A "+n" is added by the row itself.
std::string K(LineNumber line, ProblemKind kind) { return std::to_string(line) + ":" + std::to_string(static_cast<int>(kind)); }

class DecodeInPart : public testing::TestWithParam<PartCase> {};

}  // namespace

// One line that cannot be read leaves every other page to be set, and is named.
TEST_P(DecodeInPart, SetsWhatCanBeReadAndNamesTheRest)
{
    const DecodeResult result = DecodeRegisterCode(GetParam().text);
    EXPECT_EQ(PagesSet(result), GetParam().pages) << Describe(result);
    // The whole list is compared, so a problem too many fails as much as one that is missing.
    EXPECT_EQ(ProblemList(result), GetParam().problems) << ProblemsText(result);
}

namespace {
const std::string kGoodLines = "OSC_Unit = 0x13;\nTimebase_Ctrl = 3;\n";
}  // namespace

// A problem blocks its page only if its assignment is the last of the register. T0 = TIMER_RELOAD
// followed by T0 = 0xFFD7 is named, yet T0 is set; INT_Ctrl = 0x80 followed by INT_Ctrl |= 0x0004
// leaves the interrupt page unset. Rows with an empty problem list mostly check where a comment or
// directive ends: INT_Ctrl then appears among the pages when its line is code and is absent when
// it is swallowed.
INSTANTIATE_TEST_SUITE_P(
    Firmware, DecodeInPart,
    testing::Values(
        PartCase{"macro", kGoodLines + "T0_Ctrl = 0x34;\nT0 = TIMER_RELOAD;\n", "clock,timebase",
                 K(4, ProblemKind::NameInValue)},
        PartCase{"expression", kGoodLines + "INT_Ctrl = 0x2000 | 0x80;\nDA_Ctrl = 0x7;\n", "clock,timebase,interrupt",
                 K(4, ProblemKind::StrayBits)},
        PartCase{"compound", kGoodLines + "INT_Ctrl = 0x80;\nINT_Ctrl |= 0x0004;\n", "clock,timebase",
                 K(4, ProblemKind::CompoundAssignment)},
        PartCase{"two_functions", "void A(void) { OSC_Unit = 0x13; }\nvoid B(void) { OSC_Unit = 0x8F; }\nT0 = 1;",
                 "clock", K(3, ProblemKind::NeedsControl)},
        PartCase{"superseded_unreadable", "T0_Ctrl = 0x34;\nT0 = TIMER_RELOAD;\nT0 = 0xFFD7;", "T0",
                 K(2, ProblemKind::NameInValue)},
        PartCase{"old_value_in_if_0", "#if 0\nOSC_Unit = 0x113;\n#endif\nOSC_Unit = 0x13;\nT1 = 5;", "clock",
                 K(5, ProblemKind::NeedsControl)},
        PartCase{"unterminated_comment", kGoodLines + "/* INT_Ctrl = 0x80;\n", "clock,timebase",
                 K(3, ProblemKind::UnterminatedComment)},
        PartCase{"unterminated_if_0", kGoodLines + "#if 0\nINT_Ctrl = 0x80;\n", "clock,timebase",
                 K(3, ProblemKind::UnterminatedDisabled)},
        // A line the compiler ends at a CR: INT_Ctrl is code to it, comment here.
        PartCase{"lone_cr", kGoodLines + "// interrupts\rINT_Ctrl = 0x80;\n", "clock,timebase",
                 K(3, ProblemKind::LoneCarriageReturn)},
        // The compiler joins a line that ends in a backslash to the next
        // one, blanks after the backslash or not: in code the reader does
        // not, and says so; a directive and a line comment go on.
        PartCase{"joined_line", kGoodLines + "INT_Ctrl = 0x80;\nPWM0 \\\n\t= 7;\n", "clock,timebase,interrupt",
                 K(4, ProblemKind::JoinedLine)},
        PartCase{"joined_line_in_a_string", kGoodLines + "puts(\"a \\ \r\nb\");\n", "clock,timebase",
                 K(3, ProblemKind::JoinedLine)},
        PartCase{"directive_and_comment_going_on_past_blanks",
                 kGoodLines + "#define X 1 \\ \nINT_Ctrl = 0x80;\n// x \\\t\r\nDA_Ctrl = 0x7;\n", "clock,timebase", ""},
        // A directive's line comment goes on over the lines its backslashes join, as the compiler splices first.
        PartCase{"directive_comment_going_on", kGoodLines + "#define X 1 // c \\\nINT_Ctrl = 0x80;\n", "clock,timebase", ""},
        // A /* */ comment in a directive is a blank to it, line ends and all:
        // the code after it is the macro's body. In a literal, "/*" is none.
        PartCase{"directive_comment_over_lines", kGoodLines + "#define X 1 /* c\n */ INT_Ctrl = 0x80;\n", "clock,timebase", ""},
        PartCase{"comment_start_in_a_directives_string", kGoodLines + "#define S \"/*\"\nINT_Ctrl = 0x80;\n",
                 "clock,timebase,interrupt", ""},
        // A comment inside a condition is a blank, not its end: "1 && 0" is not known, so its group is read.
        PartCase{"comment_inside_a_condition", kGoodLines + "#if 1 /* a */ && 0\n#else\nINT_Ctrl = 0x80;\n#endif\n",
                 "clock,timebase,interrupt", ""},
        // CR CR LF: the CR before the CR LF ends a line of its own, the
        // empty one that a backslash before it joins; the next line is code.
        PartCase{"backslash_before_cr_cr_lf_in_a_comment", kGoodLines + "// c \\\r\r\nINT_Ctrl = 0x80;\r\n",
                 "clock,timebase,interrupt", ""},
        PartCase{"backslash_before_cr_cr_lf_in_code", kGoodLines + "x = 1; \\\r\r\nINT_Ctrl = 0x80;\r\n",
                 "clock,timebase,interrupt", ""},
        // The compiler ignores a NUL: it is a blank between a backslash and the line's end.
        PartCase{"nul_before_the_line_end", kGoodLines + std::string("// c \\\0\nINT_Ctrl = 0x80;\n", 22), "clock,timebase", ""},
        // Characters beyond ASCII are parts of names: 计数T0 is no T0, 旧INT_Ctrl no INT_Ctrl.
        PartCase{"chinese_before_a_register_name", kGoodLines + "计数T0 = 0xFFD7;\n旧INT_Ctrl = 1;\n", "clock,timebase", ""},
        PartCase{"one_message_a_line_and_kind", "T0 = 1; T0 = 2; T0 = 3; PWM0 = 1;\nT0 = 4;", "",
                 K(1, ProblemKind::NeedsControl) + "+3 " + K(2, ProblemKind::NeedsControl)},
        PartCase{"line_order_with_an_early_unterminated_if", "OSC_Unit = 0x13;\n#if 0\n#if 1\n/* open\n", "clock",
                 K(2, ProblemKind::UnterminatedDisabled) + " " + K(4, ProblemKind::UnterminatedComment)}),
    CaseName<PartCase>);

// Read from GBK bytes, a character whose second byte is a backslash is
// named where a compiler reading bytes takes that byte for one, with the
// character; the text converted reads the same either way.
TEST(DecodeInPart, NamesAGbkSecondByteBackslashWhereCompilersDisagree)
{
    // Position decides. As the last character of a line comment, a second byte 5C would join the
    // next line to the comment and hide INT_Ctrl; before a closing quote it would escape the
    // quote. With another character behind it in the comment it joins nothing, so no problem is
    // expected there.
    const struct {
        const char* name;
        std::string utf8;
        LineNumber line;  // 0: no such problem
        std::string character;
    } rows[] = {
        {"ending a line comment", kGoodLines + "// 淺\nINT_Ctrl = 0x80;\n", 3, "淺"},
        {"in a string", "puts(\"乗\");\n" + kGoodLines, 1, "乗"},
        {"inside a line comment", kGoodLines + "// 淺水\nINT_Ctrl = 0x80;\n", 0, {}},
        {"with none", kGoodLines + "// 时钟\nINT_Ctrl = 0x80;\n", 0, {}},
    };
    for (const auto& row : rows) {
        // std::get throws if the conversion failed, so a row with a character GBK does not have
        // fails at once and does not test something else.
        const std::string gbk = std::get<std::string>(Utf8ToGbk(row.utf8));
        DecodeContext context;
        // The reader still works on the UTF-8 text; these bytes are given beside it, to be looked
        // at for second bytes that are backslashes.
        context.gbk = gbk;
        const DecodeResult read = DecodeRegisterCode(row.utf8, context);
        // Giving the bytes may add a problem but must not change which pages are set, so the
        // result is held against a reading without them.
        EXPECT_EQ(PagesSet(read), PagesSet(DecodeRegisterCode(row.utf8))) << row.name;
        EXPECT_EQ(ProblemList(read), row.line ? K(row.line, ProblemKind::GbkBackslash) : "") << row.name;
        // Without the second condition a missing problem, already reported above, would lead to
        // back() on an empty list.
        if (row.line && !read.problems.empty()) {
            EXPECT_EQ(read.problems.back().text, row.character) << row.name;
        }
    }
}

TEST(DecodeInPart, CountsWhatWasRead)
{
    // The T0 line inside #if 0 is counted as disabled and not among the three assignments. Of
    // those only OSC_Unit is readable; the |= and the name X give the two problems.
    const DecodeResult r = DecodeRegisterCode("#if 0\nT0 = 1;\n#endif\nOSC_Unit = 0x13;\nINT_Ctrl |= 4;\nDA_Ctrl = X;");
    EXPECT_EQ(r.counts.assignments, 3u);
    EXPECT_EQ(r.counts.readable, 1u);
    EXPECT_EQ(r.counts.disabled, 1u);
    EXPECT_EQ(r.counts.problems, 2u);
}

// A text from the code in a problem is cut, and never inside a character.
TEST(DecodeProblems, TextFromTheCodeIsCutAtACharacter)
{
    // One hundred and one times "T0 = " before the 5: a single statement, so one problem is
    // expected, with far more text than a message should carry.
    std::string chain = "T0_Ctrl = 0x34; T0 = ";
    for (int i = 0; i < 100; ++i)
        chain += "T0 = ";
    const DecodeResult r = DecodeRegisterCode(chain + "5;");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].kind, ProblemKind::ChainedAssignment);
    // The limit applies to the code's own bytes; the ellipsis that marks the cut comes on top of
    // it and takes three bytes in UTF-8.
    EXPECT_LE(r.problems[0].text.size(), kProblemTextBytes + std::string("…").size());
    EXPECT_TRUE(r.problems[0].text.ends_with("…"));

    const std::string wide = "频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率频率";
    // The characters are three bytes long, so shifting them by 0, 1 and 2 bytes puts the limit at
    // each of the three places within a character. A cut made at the bare byte limit would break
    // at least two of the three and fail the UTF-8 check.
    for (std::size_t pad = 0; pad < 3; ++pad) {
        const std::string excerpt = Excerpt(std::string(pad, 'x') + wide);
        EXPECT_TRUE(IsValidUtf8(excerpt)) << pad;
        EXPECT_TRUE(excerpt.ends_with("…"));
    }
}

// ---- where the statements stand ---------------------------------------------------------

namespace {

// The expected spans are given as their text, so a row can be read without counting bytes. An
// empty comment means that no comment belongs to the statement.
struct SpanCase {
    const char* name;
    std::string text;
    std::string statement;  // the bytes of the span
    std::string comment;    // the bytes of the comment's span
    LineNumber line;
    LineNumber lastLine;
};

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class DecodeSpans : public testing::TestWithParam<SpanCase> {};

}  // namespace

TEST_P(DecodeSpans, GiveTheStatementsBytesAndLines)
{
    const SpanCase& c = GetParam();
    const DecodeResult r = DecodeRegisterCode(c.text);
    ASSERT_FALSE(r.assignments.empty());
    // The last assignment is the one looked at, so a row can put other statements before it and
    // test that the offsets still count from the start of the text.
    const StatementSpan& span = r.assignments.back().span;
    // Offsets are bytes into the text as it was passed, from begin up to but not including end. A
    // byte order mark at the front counts as its three bytes; leaving it out would shift the
    // statement in the last row.
    EXPECT_EQ(c.text.substr(span.begin, span.end - span.begin), c.statement);
    // Without a comment the two ends must be equal and lie within the text, because substr throws
    // for a start beyond its end.
    EXPECT_EQ(c.text.substr(span.commentBegin, span.commentEnd - span.commentBegin), c.comment);
    // Lines count from 1. The first is where the register's name stands and the second where the
    // statement ends: in split_over_lines INT_Ctrl is on 3 and its semicolon on 4.
    EXPECT_EQ(span.line, c.line);
    EXPECT_EQ(span.lastLine, c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, DecodeSpans,
    testing::Values(
        SpanCase{"with_comment_crlf", "T0_Ctrl = 0x34;\r\n\tT0 = 0xFFD7;\t//T0频率设置为：100Hz\r\nx = 1;",
                 "T0 = 0xFFD7;", "//T0频率设置为：100Hz", 2, 2},
        SpanCase{"split_over_lines", "void f(void)\n{\n    INT_Ctrl\n        = 0x2800; // FIQ\n}\n",
                 "INT_Ctrl\n        = 0x2800;", "// FIQ", 3, 4},
        SpanCase{"without_comment", "  OSC_Unit = 0x13;  \nT0 = 1; // not its line\n", "T0 = 1;", "// not its line", 2, 2},
        SpanCase{"another_statement_before_the_comment", "OSC_Unit = 0x13; x = 2; // of x\n", "OSC_Unit = 0x13;", "",
                 1, 1},
        SpanCase{"compound", "INT_Ctrl |= 0x0004;", "INT_Ctrl |= 0x0004;", "", 1, 1},
        SpanCase{"in_if_0", "#if 0\nOSC_Unit = 0x99;   // old\n#endif\n", "OSC_Unit = 0x99;", "// old", 2, 2},
        SpanCase{"unterminated", "Timebase_Ctrl = 3 }", "Timebase_Ctrl = 3", "", 1, 1},
        SpanCase{"after_a_bom_and_a_directive", "\xEF\xBB\xBF#define X T0 = 5;\nT0 = 1; // c\n", "T0 = 1;", "// c", 2, 2}),
    CaseName<SpanCase>);

// ---- growth ---------------------------------------------------------------------------

namespace {

// Hears everything and keeps nothing.
class Discard final : public DecodeSink {
public:
    void OnAssignment(const Assignment&) override { ++assignments; }
    void OnProblem(const Problem&) override { ++problems; }
    std::uint64_t assignments = 0;
    std::uint64_t problems = 0;
};

struct Reading {
    // Work is measured in tokens and not in time, so the growth test gives the same answer on a
    // slow or busy machine.
    std::uint64_t work;      // tokens read
    std::size_t peak;        // the most bytes held while reading, the text not counted
    std::uint64_t problems;  // told
};

// Uses the form of the reader that hands results to a sink. A DecodeResult would collect them, and
// the peak would then measure the collection, which rightly grows with the text, and not the
// reader.
Reading Read(const std::string& text)
{
    Discard sink;
    // Made after the text and the sink exist and before the reading starts, so what is measured
    // lies between here and the return. Moving it up or building strings in between would add
    // bytes that are not the reader's.
    const quorvel::test::AllocationPeak peak;
    const DecodeSummary summary = DecodeRegisterCode(text, {}, sink);
    return {summary.counts.tokens, peak.Bytes(), sink.problems};
}

std::string Repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct GrowthCase {
    const char* name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything. `n` is the
    // number of repeats and not of bytes; what matters is that four times n gives about four times
    // the text.
    std::string (*text)(int n);
    std::uint64_t mostProblems;  // told at any size
};

void PrintTo(const GrowthCase& c, std::ostream* out) { *out << c.name; }

class DecodeGrowth : public testing::TestWithParam<GrowthCase> {};

}  // namespace

// Four times the text is four times the work, and the memory held beside
// the text stays a small part of it: nothing is kept per token.
TEST_P(DecodeGrowth, IsLinearInTheText)
{
    const GrowthCase& c = GetParam();
    constexpr int kSmall = 4000;
    const std::string small = c.text(kSmall);
    const std::string large = c.text(4 * kSmall);
    const Reading a = Read(small);
    const Reading b = Read(large);
    // The extra half of the small reading's work leaves room for parts that do not scale exactly.
    // Quadratic work would grow sixteenfold: 8000 tokens may become 36000 here, while it would
    // reach 128000.
    EXPECT_LE(b.work, a.work * 4 + a.work / 2) << "work " << a.work << " then " << b.work;
    // The fixed 64 KiB covers what does not depend on the size. For chained_assignments the large
    // text has 48002 bytes and the limit is 161540, about five bytes for each name or sign, which
    // is too little to keep a record of every one.
    EXPECT_LE(b.peak, 2 * large.size() + 64 * 1024) << "peak " << b.peak << " bytes for " << large.size();
    // Checked at the large size only, so a bound that should not grow is tested where growth would
    // show.
    EXPECT_LE(b.problems, c.mostProblems);
}

// The last number says how far messages may pile up. Assignments on one line are folded into one
// message, whereas those on lines of their own get one each, at most 16000 for the large text.
// Realistic code must give none at all.
INSTANTIATE_TEST_SUITE_P(
    HostileInput, DecodeGrowth,
    testing::Values(
        GrowthCase{"chained_assignments", [](int n) { return Repeated("T0=", n) + "5;"; }, 1},
        GrowthCase{"reloads_on_one_line_without_control", [](int n) { return Repeated("T0=0xFFD7;", n); }, 1},
        GrowthCase{"reload_lines_without_control",
                   [](int n) { return Repeated("T0 = 0xFFD7;\n", n); }, 16000},
        GrowthCase{"nested_parentheses",
                   [](int n) { return "INT_Ctrl = " + Repeated("(", n) + "1" + Repeated(")", n) + ";"; }, 1},
        GrowthCase{"nested_if_0", [](int n) { return Repeated("#if 0\n", n) + "T0 = 1;"; }, 2},
        GrowthCase{"realistic_code", [](int n) { return test::RealisticFirmware(n); }, 0}),
    CaseName<GrowthCase>);

// Every scalar value written reads back as itself, in the shortest form.
TEST(DecodeUtf8, ReadsBackEveryCharacterWritten)
{
    // Runs through all of Unicode, zero included, which a std::string holds like any other byte.
    // Only the surrogates are left out.
    for (std::uint32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // D800 to DFFF are not scalar values and have no UTF-8 form. The index is moved within the
        // body, so E000 itself is still tested in this pass.
        if (codePoint == 0xD800)
            codePoint = 0xE000;
        std::string text;
        AppendUtf8(text, codePoint);
        // The limits are the largest values that fit 7, 11 and 16 bits, plus one: 7F takes one
        // byte and 80 two, 7FF two and 800 three, FFFF three and 10000 four.
        const std::size_t shortest = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        const Decoded read = DecodeUtf8(text, 0);
        // ASSERT ends the test at the first difference; with EXPECT a fault in one range could
        // print a message for each of a million characters.
        ASSERT_EQ(read.codePoint, codePoint);
        ASSERT_EQ(read.length, shortest) << std::hex << codePoint;
        ASSERT_EQ(text.size(), shortest) << std::hex << codePoint;
    }
}
