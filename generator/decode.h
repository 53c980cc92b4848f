// The code reader: register code in, the page settings it means out.
//
// It reads C text as bytes (UTF-8, or GBK left as it is; CR LF or LF) and
// finds every plain assignment `NAME = literal;` to a register that the pages
// write. Each value is read back through the same model rows that encode it,
// so a setting's encoding and decoding cannot disagree. Whatever the code
// cannot mean on a page is named as a problem, never dropped: a page is set
// from the code only when none of its registers has one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/page_model.h"
#include "generator/settings.h"

namespace quorvel {

// What the pages hold before the code is read: what a page's register does
// not say stays as it is here. The default is the program at start-up.
struct DecodeContext {
    int pll = clock::kPll.defaultChoice;  // PLLEdit2, for the frequency of the Fosc sources
    int storedTimebaseCtrl = 0;           // for the "Timebase" source
    AdcSettings adc{};                    // the ADC page: fields of its registers the code does not assign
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

// One assignment to a register the pages write.
struct Assignment {
    Register reg;
    int line = 0;             // 1-based, where the register's name stands
    std::string rightSide;    // as written, comments dropped and blanks folded to one space
    // The value, when the right side is an integer literal within 16 bits.
    std::optional<std::uint16_t> value;
    // The bytes after "//" of a line comment on the line of the ';' (without
    // a CR), as they are: UTF-8 or GBK. None: no line comment there.
    std::optional<std::string> comment;

    // What the value means on its page; what it cannot mean is a Problem.
    std::vector<SettingChoice> settings;        // the rows of its register (for T0_Ctrl/T1_Ctrl: the timer)
    std::optional<int> source;                  // T0_Ctrl, T1_Ctrl: index into the timer's list
    std::optional<ReloadMeaning> reload;        // T0, T1
    std::optional<int> pwm;                     // PWM0, PWM1: 0..15
    std::vector<const interrupt::Source*> interrupts;  // INT_Ctrl: the boxes checked, top to bottom
    std::vector<std::string_view> handlers;     // INT_Ctrl: the handlers they need, in declaration order
};

struct Problem {
    std::optional<Register> reg;  // the register concerned, if it is one the pages write
    std::string name;             // the name as written in the code; empty when there is none
    int line = 0;                 // 1-based; 0 when it concerns the whole text
    std::string message;          // plain English, without the name and line
};

struct DecodeResult {
    std::vector<Assignment> assignments;  // in the order of the text
    // The page records the code sets, each only when its registers appear
    // and none of them has a problem.
    std::optional<ClockSettings> clock;
    std::optional<TimebaseSettings> timebase;
    std::array<std::optional<TimerSettings>, 2> timers;  // [T0], [T1]
    std::optional<AdcSettings> adc;
    std::optional<InterruptSettings> interrupt;
    std::vector<Problem> problems;

    const std::optional<TimerSettings>& Timer(TimerId t) const { return timers[static_cast<std::size_t>(t)]; }
};

// Reads `text`. A reload record's wanted frequency is the comment's when it
// agrees with the value; otherwise it is empty: no text reproduces a value
// in general, and an empty one says the frequency is not known. The PWM text
// is the value in decimal, as the generator writes it. A GBK comment is kept
// as bytes; its wanted frequency is read only after the caller has converted
// the text to UTF-8.
DecodeResult DecodeRegisterCode(std::string_view text, const DecodeContext& context = {});

// The records the code sets, in the order of the notebook (T0 before T1).
std::vector<PageSettings> PagesFound(const DecodeResult& result);

}  // namespace quorvel
