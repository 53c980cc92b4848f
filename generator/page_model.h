// The page model: everything the program knows about the five notebook pages,
// in one place. For every setting: the control that shows it (its objectName),
// its caption and item captions, its default, the command-line option that
// sets it and the bits it gives in its register.
//
// The window builds its controls from these rows, quorvel-gen builds its
// options, validation and help from them, the generators encode a settings
// record through them and the code reader decodes register values back
// through the same rows. Captions are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel {

// ---- registers --------------------------------------------------------------

enum class Register : std::uint8_t {
    OscUnit,
    TimebaseCtrl,
    T0Ctrl,
    T1Ctrl,
    T0,
    T1,
    Pwm0,
    Pwm1,
    AdCtrl,
    AdmuxCtrl,
    DaCtrl,
    IntCtrl,
};

struct RegisterInfo {
    Register id;
    std::string_view name;     // as reg061.h defines it: "OSC_Unit"
    std::uint16_t fixedBits;   // set in every value the program writes
    // The name reg061.h gives the whole port this register is a field of
    // (T0_Ctrl's source and PWM fields are TA_Ctrl); empty for most.
    std::string_view wholeName{};
};

inline constexpr std::array<RegisterInfo, 12> kRegisters = {{
    {Register::OscUnit, "OSC_Unit", 0},
    {Register::TimebaseCtrl, "Timebase_Ctrl", 0},
    {Register::T0Ctrl, "T0_Ctrl", 0, "TA_Ctrl"},
    {Register::T1Ctrl, "T1_Ctrl", 0, "TB_Ctrl"},
    {Register::T0, "T0", 0},
    {Register::T1, "T1", 0},
    {Register::Pwm0, "PWM0", 0},
    {Register::Pwm1, "PWM1", 0},
    {Register::AdCtrl, "AD_Ctrl", 0x39},  // bits 0, 3, 4 and 5 are always set
    {Register::AdmuxCtrl, "ADMUX_Ctrl", 0},
    {Register::DaCtrl, "DA_Ctrl", 0},
    {Register::IntCtrl, "INT_Ctrl", 0},
}};

constexpr const RegisterInfo& Info(Register reg) { return kRegisters[static_cast<std::size_t>(reg)]; }

// ---- settings ---------------------------------------------------------------

// One choice of a setting: an item of a list, a radio button of a group, or a
// state of a check box (choice 0 unchecked, choice 1 checked).
struct Choice {
    std::string_view caption;       // the item's or radio button's caption; empty for check-box states
    std::uint16_t value = 0;        // the field's value; in the register it is value << shift
    std::string_view objectName{};  // a radio button's own name
    std::string_view token{};       // the command-line value; empty: the choice's index
};

enum class ControlKind { List, CheckBox, RadioGroup };

// How quorvel-gen sets a setting. A value option takes a choice's token (or
// its index) or its caption; a flag selects one choice.
struct Option {
    std::string_view name;          // without "--"; empty: no option of its own
    int flagChoice = -1;            // >= 0: a flag that selects this choice
    std::string_view valueName{};   // "N", "2|3"
    std::string_view help{};        // what it sets; the choices are listed after it
};

struct Setting {
    std::string_view objectName;    // the list, the check box, or the group of radio buttons
    ControlKind kind;
    std::string_view caption;       // the label beside a list, a check box's or a group's caption
    std::string_view labelName;     // the label's objectName, where the setting has one
    std::span<const Choice> choices;
    int defaultChoice;
    Register reg;
    int shift;
    std::uint16_t mask;             // the field's bits in the register
    Option option;

    constexpr std::uint16_t Bits(int choice) const
    {
        return static_cast<std::uint16_t>(choices[static_cast<std::size_t>(choice)].value << shift);
    }
    constexpr int ChoiceCount() const { return static_cast<int>(choices.size()); }
    // The choice whose bits are `fieldBits` (the register value AND mask), if any.
    constexpr std::optional<int> ChoiceOfBits(std::uint16_t fieldBits) const
    {
        for (int c = 0; c < ChoiceCount(); ++c) {
            if (Bits(c) == fieldBits)
                return c;
        }
        return std::nullopt;
    }
};

// ---- system clock page (notebook page 0) -----------------------------------

namespace clock {

inline constexpr std::array<Choice, 5> kPllChoices = {{
    {"24.576MHz", 0}, {"20.48MHz", 1}, {"32.768MHz", 2}, {"40.96MHz", 3}, {"49.152MHz", 4}}};
// The PLL frequency of each item, in Hz.
inline constexpr std::array<std::uint32_t, 5> kPllFrequencies = {
    24576000, 20480000, 32768000, 40960000, 49152000};

inline constexpr std::array<Choice, 8> kCpuClockChoices = {{
    {"Fosc", 0}, {"Fosc/2", 1}, {"Fosc/4", 2}, {"Fosc/8", 3}, {"Fosc/16", 4}, {"Fosc/32", 5},
    {"Fosc/64", 6}, {"停止（睡眠状态）", 7}}};
// The one CPU clock that offers the sleep option (CheckBox2 enabled).
inline constexpr int kSleepCpuClock = 7;

// Bit 3 set means strong oscillation.
inline constexpr std::array<Choice, 2> kWeakChoices = {{{"", 1}, {"", 0}}};
// Bit 4 follows CheckBox2, enabled or not.
inline constexpr std::array<Choice, 2> kSleepChoices = {{{"", 0}, {"", 1}}};

inline constexpr Setting kPll{
    "PLLEdit", ControlKind::List, "PLL Timer (Fosc)", "Label1", kPllChoices, 0,
    Register::OscUnit, 5, 0xE0, {"pll", -1, "N", "PLL frequency"}};
inline constexpr Setting kCpuClock{
    "FoscEdit", ControlKind::List, "CPU Clock", "Label2", kCpuClockChoices, 3,
    Register::OscUnit, 0, 0x07, {"cpu", -1, "N", "CPU clock"}};
inline constexpr Setting kAutoWeak{
    "CheckBox1", ControlKind::CheckBox, "自动弱振模式", {}, kWeakChoices, 1,
    Register::OscUnit, 3, 0x08, {"strong", 0, {}, "Clear \"自动弱振模式\": strong oscillation."}};
inline constexpr Setting kSleepRuns{
    "CheckBox2", ControlKind::CheckBox, "睡眠时时钟仍工作", {}, kSleepChoices, 1,
    Register::OscUnit, 4, 0x10,
    {"sleep-stops", 0, {},
     "Clear \"睡眠时时钟仍工作\": the clock stops in sleep. Only with --cpu 7, the one CPU clock that "
     "offers the choice; otherwise the clock always runs in sleep."}};

}  // namespace clock

// ---- timebase page (notebook page 1) ---------------------------------------

namespace timebase {

// Choice c is the selector value c; the radio buttons stand top to bottom
// from the highest frequency, RadioButton7 (TMB2) and RadioButton11 (TMB1).
inline constexpr std::array<Choice, 4> kTmb2Choices = {{
    {"128Hz", 0, "RadioButton10"}, {"256Hz", 1, "RadioButton9"}, {"512Hz", 2, "RadioButton8"},
    {"1024Hz", 3, "RadioButton7"}}};
inline constexpr std::array<Choice, 4> kTmb1Choices = {{
    {"8Hz", 0, "RadioButton14"}, {"16Hz", 1, "RadioButton13"}, {"32Hz", 2, "RadioButton12"},
    {"64Hz", 3, "RadioButton11"}}};
// The TMB1 frequency of each choice, in Hz.
inline constexpr std::array<std::uint32_t, 4> kTmb1Frequencies = {8, 16, 32, 64};

inline constexpr Setting kTmb2{
    "GroupBox1", ControlKind::RadioGroup, "TMB2", {}, kTmb2Choices, 0,
    Register::TimebaseCtrl, 2, 0x0C, {"tmb2", -1, "N", "TMB2 choice"}};
inline constexpr Setting kTmb1{
    "GroupBox6", ControlKind::RadioGroup, "TMB1", {}, kTmb1Choices, 0,
    Register::TimebaseCtrl, 0, 0x03, {"tmb1", -1, "N", "TMB1 choice"}};

// The TMB1 choice a stored timebase value (a Timebase_Ctrl value) holds.
constexpr int Tmb1OfStored(int storedTimebaseCtrl)
{
    return kTmb1.ChoiceOfBits(static_cast<std::uint16_t>(storedTimebaseCtrl & kTmb1.mask)).value_or(0);
}

}  // namespace timebase

// ---- timer page (notebook page 2) ------------------------------------------

enum class TimerId { T0, T1 };

namespace timer {

// Named on the command line by caption only, never by index.
inline constexpr std::array<Choice, 2> kTimerChoices = {{
    {"T0", 0, "RadioButton1", "T0"}, {"T1", 1, "RadioButton2", "T1"}}};
// Which timer the page sets up; it picks the registers, it is no field of one.
inline constexpr Setting kTimer{
    "GroupBox2", ControlKind::RadioGroup, "选择定时器", {}, kTimerChoices, 0,
    Register::T0Ctrl, 0, 0, {"timer", -1, "T0|T1", "The timer"}};
// The timer of a choice of kTimer, and back.
constexpr TimerId TimerOfChoice(int choice)
{
    return static_cast<TimerId>(kTimerChoices[static_cast<std::size_t>(choice)].value);
}
constexpr int ChoiceOfTimer(TimerId timer)
{
    for (int c = 0; c < kTimer.ChoiceCount(); ++c) {
        if (TimerOfChoice(c) == timer)
            return c;
    }
    return kTimer.defaultChoice;
}
// PLLEdit2 shows the clock page's PLL choice again, under names of its own;
// the calculator reads it.
constexpr Setting Renamed(Setting setting, std::string_view objectName, std::string_view labelName)
{
    setting.objectName = objectName;
    setting.labelName = labelName;
    return setting;
}
inline constexpr Setting kPll2 = Renamed(clock::kPll, "PLLEdit2", "Label7");

enum class SourceClock {
    FoscHalf,  // PLL frequency >> 1
    Fosc256,   // PLL frequency >> 8
    Fixed,     // `fixedHz`
    Timebase,  // the TMB1 frequency of the stored timebase value
    None,      // EXT1, EXT0, STOP: not computable
};

// One clock source of TimerEdit. The T0 list holds all fourteen, the T1 list
// the seven that T1 has, in the same order.
struct TimerSource {
    std::string_view caption;
    std::uint8_t t0Value;   // T0_Ctrl
    int t1Value;            // T1_Ctrl; -1: T1 has no such source
    SourceClock clock;
    std::uint32_t fixedHz = 0;

    constexpr bool Computable() const { return clock != SourceClock::None; }
    constexpr bool OnT1() const { return t1Value >= 0; }
};

inline constexpr std::array<TimerSource, 14> kSources = {{
    {"Fosc/2", 0x30, 0x0, SourceClock::FoscHalf},
    {"Fosc/256", 0x31, 0x1, SourceClock::Fosc256},
    {"32768Hz", 0x32, 0x2, SourceClock::Fixed, 32768},
    {"8192Hz", 0x33, 0x3, SourceClock::Fixed, 8192},
    {"4096Hz", 0x34, 0x4, SourceClock::Fixed, 4096},
    {"2048Hz", 0x05, -1, SourceClock::Fixed, 2048},
    {"1024Hz", 0x0D, -1, SourceClock::Fixed, 1024},
    {"256Hz", 0x15, -1, SourceClock::Fixed, 256},
    {"Timebase", 0x1D, -1, SourceClock::Timebase},
    {"4Hz", 0x25, -1, SourceClock::Fixed, 4},
    {"2Hz", 0x2D, -1, SourceClock::Fixed, 2},
    {"EXT1", 0x3D, 0x7, SourceClock::None},
    {"EXT0", 0x37, -1, SourceClock::None},
    {"STOP", 0x36, 0x6, SourceClock::None},
}};

// TimerEdit's objectName and label; the source is chosen by caption on the command line.
inline constexpr std::string_view kSourceObjectName = "TimerEdit";
inline constexpr std::string_view kSourceCaption = "选择时钟源";
inline constexpr std::string_view kSourceOption = "source";
inline constexpr std::string_view kDefaultSource = "STOP";

// The wanted frequency (Edit1), the PWM duty value (CheckBox5 "设置占空比" and
// Edit4) and the value the PWM field can hold.
inline constexpr std::string_view kWantedObjectName = "Edit1";
inline constexpr std::string_view kWantedCaption = "需要的频率";
inline constexpr std::string_view kWantedOption = "freq";
// "初值计算" (Button5) runs the calculator; Edit3 beside "实际频率" shows the
// frequency its reload gives.
inline constexpr std::string_view kComputeCaption = "初值计算";
inline constexpr std::string_view kActualCaption = "实际频率";
inline constexpr std::string_view kPwmGroupCaption = "PWM输出选项";
inline constexpr std::string_view kPwmValueCaption = "PWM值";
inline constexpr std::string_view kPwmCheckName = "CheckBox5";
inline constexpr std::string_view kPwmCaption = "设置占空比";
inline constexpr std::string_view kPwmObjectName = "Edit4";
inline constexpr std::string_view kPwmOption = "pwm";
inline constexpr int kPwmMax = 15;

// The reload value as Edit2 holds it after an earlier "初值计算", given
// instead of computed: the reload line of code read back, whatever the
// wanted frequency its comment names. And the calculator's error explained
// (the window shows it beside Edit3).
inline constexpr std::string_view kReloadOption = "reload";
inline constexpr std::string_view kExplainOption = "explain";

// The sources of `timer`'s list, in its order.
constexpr int SourceCount(TimerId timer)
{
    int count = 0;
    for (const TimerSource& source : kSources)
        count += timer == TimerId::T0 || source.OnT1() ? 1 : 0;
    return count;
}
// Throws std::out_of_range for an index outside `timer`'s list.
const TimerSource& SourceAt(TimerId timer, int index);
// Index of the source captioned `caption` (ASCII case ignored) in `timer`'s list.
std::optional<int> SourceIndex(TimerId timer, std::string_view caption);
// Index of the source whose control value is `value` in `timer`'s list.
std::optional<int> SourceIndexOfValue(TimerId timer, std::uint16_t value);
// The source's value for `timer`'s control register; throws for a source T1 lacks.
std::uint8_t ControlValue(TimerId timer, const TimerSource& source);
// Index of "STOP", the default source: 13 for T0, 6 for T1 (the last of both lists).
constexpr int StopIndex(TimerId timer) { return SourceCount(timer) - 1; }
static_assert(kSources.back().caption == kDefaultSource);

constexpr Register ControlRegister(TimerId t) { return t == TimerId::T0 ? Register::T0Ctrl : Register::T1Ctrl; }
constexpr Register ReloadRegister(TimerId t) { return t == TimerId::T0 ? Register::T0 : Register::T1; }
constexpr Register PwmRegister(TimerId t) { return t == TimerId::T0 ? Register::Pwm0 : Register::Pwm1; }
constexpr std::string_view TimerName(TimerId t) { return t == TimerId::T0 ? "T0" : "T1"; }
// The timer whose register `reg` is (T0 for T0_Ctrl, T0 and PWM0); T1 otherwise.
constexpr TimerId TimerOfRegister(Register reg)
{
    return reg == ControlRegister(TimerId::T0) || reg == ReloadRegister(TimerId::T0) || reg == PwmRegister(TimerId::T0)
               ? TimerId::T0
               : TimerId::T1;
}

// The input frequency of `source`, or nothing for EXT1, EXT0 and STOP.
std::optional<std::uint32_t> SourceFrequency(const TimerSource& source, int pllChoice, int storedTimebaseCtrl);

}  // namespace timer

// ---- ADC and DAC page (notebook page 3) ------------------------------------

namespace adc {

inline constexpr std::array<Choice, 8> kChannelChoices = {{
    {"MIC", 0}, {"Line0 (IOA0)", 1}, {"Line1 (IOA1)", 2}, {"Line2 (IOA2)", 3}, {"Line3 (IOA3)", 4},
    {"Line4 (IOA4)", 5}, {"Line5 (IOA5)", 6}, {"Line6 (IOA6)", 7}}};
// ADTrEdit, DA0Edit and DA1Edit share this list.
inline constexpr std::array<Choice, 4> kLatchChoices = {{
    {"直接锁存", 0}, {"通过T0锁存", 1}, {"通过T1锁存", 2}, {"T0或T1锁存", 3}}};

inline constexpr std::array<Choice, 2> kReferenceOutputChoices = {{{"", 1}, {"", 0}}};  // bit 8 set: no output
inline constexpr std::array<Choice, 2> kReferenceChoices = {{
    {"使用VDD做参考电压", 0, "RadioButton3"}, {"使用外部VREF做参考电压", 1, "RadioButton4"}}};
inline constexpr std::array<Choice, 2> kMicChoices = {{{"", 1}, {"", 0}}};  // bit 1 set: no microphone
inline constexpr std::array<Choice, 2> kAutoGainChoices = {{{"", 0}, {"", 1}}};
inline constexpr std::array<Choice, 2> kCurrentChoices = {{
    {"2mA@VDD = 3V", 1, "RadioButton5", "2"}, {"3mA@VDD = 3V", 0, "RadioButton6", "3"}}};

inline constexpr Setting kReferenceOutput{
    "CheckBox6", ControlKind::CheckBox, "2V参考电压输出允许", {}, kReferenceOutputChoices, 0,
    Register::AdCtrl, 8, 0x100, {"vref-out", 1, {}, "Check \"2V参考电压输出允许\"."}};
inline constexpr Setting kReference{
    "GroupBox4", ControlKind::RadioGroup, "参考电压设置", {}, kReferenceChoices, 1,
    Register::AdCtrl, 7, 0x80,
    {"vdd-ref", 0, {}, "\"使用VDD做参考电压\" instead of \"使用外部VREF做参考电压\"."}};
inline constexpr Setting kMic{
    "CheckBox8", ControlKind::CheckBox, "Mic模式使能", {}, kMicChoices, 1,
    Register::AdCtrl, 1, 0x02, {"no-mic", 0, {}, "Clear \"Mic模式使能\"."}};
// Enabled only while CheckBox8 is checked; its state still counts when disabled.
inline constexpr Setting kAutoGain{
    "CheckBox7", ControlKind::CheckBox, "自动增益控制允许", {}, kAutoGainChoices, 0,
    Register::AdCtrl, 2, 0x04, {"agc", 1, {}, "Check \"自动增益控制允许\"."}};
inline constexpr Setting kChannel{
    "ADCHEdit", ControlKind::List, "选择ADC通道", "Label8", kChannelChoices, 0,
    Register::AdmuxCtrl, 0, 0x07, {"channel", -1, "N", "ADC channel"}};
inline constexpr Setting kTrigger{
    "ADTrEdit", ControlKind::List, "ADC触发方式", "Label9", kLatchChoices, 0,
    Register::DaCtrl, 3, 0x18, {"trigger", -1, "N", "ADC trigger"}};
inline constexpr Setting kCurrent{
    "GroupBox5", ControlKind::RadioGroup, "DAC最大电流", {}, kCurrentChoices, 0,
    Register::AdCtrl, 6, 0x40, {"current", -1, "2|3", "DAC maximum current in mA"}};
inline constexpr Setting kDa0{
    "DA0Edit", ControlKind::List, "DA0锁存方式", "Label10", kLatchChoices, 0,
    Register::DaCtrl, 7, 0x180, {"da0", -1, "N", "DA0 latch mode"}};
inline constexpr Setting kDa1{
    "DA1Edit", ControlKind::List, "DA1锁存方式", "Label11", kLatchChoices, 0,
    Register::DaCtrl, 5, 0x60, {"da1", -1, "N", "DA1 latch mode"}};

}  // namespace adc

// ---- interrupt page (notebook page 4) --------------------------------------

namespace interrupt {

inline constexpr std::array<std::string_view, 8> kHandlers = {
    "FIQ", "IRQ0", "IRQ1", "IRQ2", "IRQ3", "IRQ4", "IRQ5", "IRQ6"};

struct Source {
    std::string_view caption;
    int bit;           // the box is IntBox<bit>; bit <bit> of INT_Ctrl
    int handler;       // into kHandlers
};

// The sixteen check boxes, top to bottom.
inline constexpr std::array<Source, 16> kSources = {{
    {"FIQ_Fosc/1024", 15, 0}, {"IRQ0_Fosc/1024", 14, 1}, {"FIQ_T0", 13, 0},
    {"IRQ1_T0", 12, 2},       {"FIQ_T1", 11, 0},         {"IRQ2_T1", 10, 3},
    {"IRQ3_EXT1", 9, 4},      {"IRQ3_EXT0", 8, 4},       {"IRQ3_KEY", 7, 4},
    {"IRQ4_4KHz", 6, 5},      {"IRQ4_2KHz", 5, 5},       {"IRQ4_1KHz", 4, 5},
    {"IRQ5_4Hz", 3, 6},       {"IRQ5_2Hz", 2, 6},        {"IRQ6_TMB1", 1, 7},
    {"IRQ6_TMB2", 0, 7},
}};

inline constexpr std::string_view kEnableOption = "enable";

// Which handlers the interrupts enabled in `value` (INT_Ctrl) need, by index into kHandlers.
std::array<bool, kHandlers.size()> HandlersNeeded(std::uint16_t value);
// The bit of the source captioned `caption` (ASCII case ignored).
std::optional<int> BitOfCaption(std::string_view caption);

}  // namespace interrupt

// ---- the notebook -----------------------------------------------------------

enum class PageId { Clock = 0, Timebase = 1, Timer = 2, Adc = 3, Interrupt = 4 };

struct Page {
    PageId id;
    std::string_view caption;     // the tab's caption
    std::string_view objectName;  // the tab page
    std::string_view command;     // quorvel-gen's command
};

inline constexpr std::array<Page, 5> kPages = {{
    {PageId::Clock, "系统时钟", "TabSheet1", "clock"},
    {PageId::Timebase, "时基", "TabSheet2", "timebase"},
    {PageId::Timer, "定时器", "TabSheet3", "timer"},
    {PageId::Adc, "ADC", "TabSheet4", "adc"},
    {PageId::Interrupt, "中断系统", "TabSheet5", "interrupt"},
}};

// The registers each page writes, in the order of its lines.
std::span<const Register> PageRegisters(PageId page);
// The page that writes `reg`.
PageId PageOfRegister(Register reg);

// ASCII letters compared without case: how captions and tokens are matched
// on the command line and in code read back.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The choice of `setting` that `text` names: its token (or index; leading
// zeros allowed) or its caption.
std::optional<int> ChoiceNamed(const Setting& setting, std::string_view text);

}  // namespace quorvel
