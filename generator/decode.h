// The code reader: register code in, the page settings it means out.
//
// It reads C text as bytes (UTF-8, a leading BOM passed over, or GBK left
// as it is; CR LF or LF) and finds every statement that assigns to a
// register the pages write: `NAME = value;`, where the value is an integer
// literal or a constant expression of literals (| ^ & << >> + - ~ and
// parentheses). Each value is read back through the same model rows that
// encode it, so a setting's encoding and decoding cannot disagree. Code the
// preprocessor drops (`#if 0` up to its `#else` or `#endif`) is listed, not
// read.
//
// Whatever cannot be read is named as a problem, never dropped: a macro on
// the right side, a compound assignment, a value no setting of the page
// gives. A register assigned several times takes its last assignment, as the
// processor would; a page is set from the code when the last assignment to
// each of its registers reads without a problem.
//
// Reading is linear in the text and keeps nothing per token: the text is
// read twice, once for the last value of every register and once to say
// what each statement means, in the order of the text, to a DecodeSink.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/page_model.h"
#include "generator/settings.h"

namespace quorvel {

// 1-based; 64 bits, for texts of more than 2^31 lines.
using LineNumber = std::int64_t;

// What the pages hold before the code is read: what a page's register does
// not say stays as it is here. The default is the program at start-up.
struct DecodeContext {
    int pll = clock::kPll.defaultChoice;  // PLLEdit2, for the frequency of the Fosc sources
    int storedTimebaseCtrl = 0;           // for the "Timebase" source
    AdcSettings adc{};                    // the ADC page: fields of its registers the code does not assign
    // The decimal separator of the wanted frequency in Edit1 (the window's
    // locale's). A reload comment's frequency is read with '.', as
    // quorvel-gen writes it, or with this one, as the window wrote it; the
    // record's wanted frequency has this one, so that the calculator reads it.
    char decimalSeparator = '.';
    // The GBK bytes the text was converted from; empty when it was not
    // GBK. Read for what a compiler that reads bytes takes otherwise
    // (ProblemKind::GbkBackslash); it lives for the call.
    std::string_view gbk;
};

// One setting of the model and the choice a register value gives it.
struct SettingChoice {
    const Setting* setting;
    int choice;

    // The chosen item's or radio button's caption; empty for a check box.
    std::string_view ChoiceCaption() const { return setting->choices[static_cast<std::size_t>(choice)].caption; }
    // For a check box: whether it is checked.
    bool Checked() const { return choice == 1; }
};

// Where a value that the frequency of a reload depends on was taken from.
enum class Origin {
    Code,     // an assignment in the code read
    Context,  // not in the code: DecodeContext's value
    Unread,   // assigned in the code in a way not read (a macro, |=): DecodeContext's value
};

// What a T0 or T1 reload value means.
struct ReloadMeaning {
    std::optional<int> source;                // index into the timer's list, from its control register
    std::optional<std::uint32_t> clock;       // the source's input frequency, when it has one
    std::optional<std::uint32_t> frequency;   // clock / (65536 - value), the remainder dropped
    // The PLL choice, set when the source is divided from the PLL.
    std::optional<int> pll;
    Origin pllOrigin = Origin::Context;
    // The stored timebase value, set when the source is "Timebase".
    std::optional<int> storedTimebaseCtrl;
    Origin timebaseOrigin = Origin::Context;
    // The wanted frequency the line's comment names ("T0频率设置为：100Hz"
    // gives "100"), the value the calculator gives for it (none where it
    // gives no value or the source has no known frequency), and whether that
    // is this very value.
    std::optional<std::string> commentFrequency;
    std::optional<std::uint16_t> commentGives;
    bool commentAgrees = false;
};

// Where a statement stands in the text read, for a tool that rewrites it:
// byte offsets into the text given to DecodeRegisterCode.
struct StatementSpan {
    std::size_t begin = 0;      // the first byte of the register's name
    std::size_t end = 0;        // one past the ';' that ends it (past its last token when it has none)
    LineNumber line = 0;        // the line of the name
    LineNumber lastLine = 0;    // the line of `end`'s last byte
    // The line comment on the line of the ';': from its "//" up to the end
    // of that line, a CR before the LF left out. Empty when there is none.
    std::size_t commentBegin = 0;
    std::size_t commentEnd = 0;
};

// How a statement assigns to its register.
enum class AssignmentForm {
    Plain,     // NAME = value;
    Compound,  // NAME |= value; and the other compound operators: the value it ends with is not known
    Disabled,  // inside code the preprocessor drops (#if 0): listed, not read
};

// One statement that assigns to a register the pages write.
struct Assignment {
    Register reg;
    AssignmentForm form = AssignmentForm::Plain;
    std::string op = "=";     // "=", or the compound operator as written
    StatementSpan span;
    LineNumber line = 0;      // span.line: where the register's name stands
    std::string rightSide;    // as written, comments dropped and blanks folded to one space
    // The value, when the right side is a literal or a constant expression
    // of literals within 16 bits.
    std::optional<std::uint16_t> value;
    // The bytes after "//" of a line comment on the line of the ';' (without
    // a CR), as they are: UTF-8 or GBK. None: no line comment there.
    std::optional<std::string> comment;
    // Outside disabled code: which assignment to the register this is
    // (1-based), how many there are, and the line of the last one, which is
    // the one the page takes. 0, 0, 0 for a disabled one.
    std::uint64_t ordinal = 0;
    std::uint64_t assignmentsOfRegister = 0;
    LineNumber takenLine = 0;
    // Read without a problem: what follows is all it means.
    bool read = false;

    // What the value means on its page; what it cannot mean is a Problem.
    std::vector<SettingChoice> settings;        // the rows of its register (for T0_Ctrl/T1_Ctrl: the timer)
    std::optional<int> source;                  // T0_Ctrl, T1_Ctrl: index into the timer's list
    std::optional<ReloadMeaning> reload;        // T0, T1
    std::optional<int> pwm;                     // PWM0, PWM1: 0..15
    std::vector<const interrupt::Source*> interrupts;  // INT_Ctrl: the boxes checked, top to bottom
    std::vector<std::string_view> handlers;     // INT_Ctrl: the handlers they need, in declaration order

    // The last assignment to its register: the one the page takes.
    bool Taken() const { return ordinal != 0 && ordinal == assignmentsOfRegister; }
};

// Why something in the code cannot be read. Each kind says which of a
// Problem's values it fills; the window and quorvel-gen word it each in
// their own language.
enum class ProblemKind {
    NoAssignment,         // the whole text: no statement assigns to a register of the pages
    UnterminatedComment,  // a "/*" without its "*/": the rest of the text is a comment
    UnterminatedDisabled, // an "#if 0" without its "#endif": the rest of the text is dropped
    LoneCarriageReturn,   // a CR without an LF after it, where the compiler ends a line and the reader does not
    JoinedLine,           // a backslash ends a line of code: the compiler joins the next line to it, the reader does not
    GbkBackslash,         // text: a GBK character whose second byte a compiler reading bytes takes for a backslash
    NotTerminated,        // the statement does not end with ';'
    NoValue,              // `NAME = ;`
    NameInValue,          // text: the right side; word: its first name (a macro, a variable)
    ChainedAssignment,    // text: the right side, which assigns again (`T0 = T1 = 5;`)
    NotConstant,          // text: the right side, which is no constant expression of literals
    InvalidLiteral,       // text: the literal
    TooLarge,             // text: the right side, whose value does not fit in 16 bits
    CompoundAssignment,   // text: the operator ("|=")
    WholeTimerRegister,   // name: TA_Ctrl or TB_Ctrl; reg: the timer's control register
    StrayBits,            // value: the bits no setting of the page sets
    MissingFixedBits,     // value: the bits the page always sets that are clear
    NoChoice,             // setting, value: the field's bits, shifted down
    SleepOptionCleared,   // "睡眠时时钟仍工作" clear with a CPU clock for which the page always checks it
    NoTimerSource,        // value: the control value of no source of the timer
    NeedsControl,         // the reload or PWM register without its timer's control register
    NoSourceFrequency,    // source: the index of a source without a frequency
    PwmAboveMax,          // value: the PWM value above 15
};

struct Problem {
    ProblemKind kind;
    std::optional<Register> reg;  // the register concerned, if it is one the pages write
    std::string name;             // the name as written in the code; empty when there is none
    LineNumber line = 0;          // 1-based; 0 when it concerns the whole text
    // The values its kind names; a text from the code is cut to
    // kProblemTextBytes, at a character's start, with "…" after it.
    std::string text;
    std::string word;  // NameInValue: the name

    std::uint32_t value = 0;
    const Setting* setting = nullptr;
    int source = -1;
    // More problems of this kind on this line, left out: at most one of a
    // kind is given for a line.
    std::uint64_t more = 0;
};

inline constexpr std::size_t kProblemTextBytes = 60;

// `text` cut to kProblemTextBytes at the start of a UTF-8 character, "…"
// after what is cut.
std::string Excerpt(std::string_view text);

// The records the code sets, each only when its registers appear and the
// last assignment to each of them reads without a problem.
struct DecodedPages {
    std::optional<ClockSettings> clock;
    std::optional<TimebaseSettings> timebase;
    std::array<std::optional<TimerSettings>, 2> timers;  // [T0], [T1]
    std::optional<AdcSettings> adc;
    std::optional<InterruptSettings> interrupt;

    const std::optional<TimerSettings>& Timer(TimerId t) const { return timers[static_cast<std::size_t>(t)]; }
};

// What the reading found, counted.
struct DecodeCounts {
    std::uint64_t assignments = 0;  // outside disabled code
    std::uint64_t readable = 0;     // of those, the ones read without a problem
    std::uint64_t disabled = 0;     // in disabled code
    std::uint64_t problems = 0;     // given, the ones left out (Problem::more) not counted
    // Work done, for tests of how reading grows with the text: tokens read,
    // both readings together.
    std::uint64_t tokens = 0;
};

// Told what the code means, in the order of the text: each assignment
// (disabled ones too) and each problem. A problem's line is never before
// the line of what was told before it, but for UnterminatedDisabled,
// LoneCarriageReturn, JoinedLine and GbkBackslash, told last. The references live only for the call.
class DecodeSink {
public:
    virtual ~DecodeSink() = default;
    virtual void OnAssignment(const Assignment& assignment) = 0;
    virtual void OnProblem(const Problem& problem) = 0;
};

struct DecodeSummary {
    DecodedPages pages;
    DecodeCounts counts;
};

// Reads `text`, telling `sink`. A reload record's wanted frequency is the
// comment's when it agrees with the value; otherwise it is empty: no text
// reproduces a value in general, and an empty one says the frequency is not
// known. The PWM text is the value in decimal, as the generator writes it. A
// GBK comment is kept as bytes; its wanted frequency is read only after the
// caller has converted the text to UTF-8.
DecodeSummary DecodeRegisterCode(std::string_view text, const DecodeContext& context, DecodeSink& sink);

// Everything at once, for texts of a size to hold.
struct DecodeResult : DecodedPages {
    std::vector<Assignment> assignments;  // in the order of the text, disabled ones too
    std::vector<Problem> problems;        // in the order of their lines
    DecodeCounts counts;
};

DecodeResult DecodeRegisterCode(std::string_view text, const DecodeContext& context = {});

// The records the code sets, in the order of the notebook (T0 before T1).
std::vector<PageSettings> PagesFound(const DecodedPages& pages);

}  // namespace quorvel
