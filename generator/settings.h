// Page settings: the user's choices on one notebook page, and nothing else.
//
// Captions, texts and derived states (the sleep option offered, a source's
// frequency) come from the page model. Every record starts out with the
// model's defaults, so a default-constructed record generates the same code
// as an untouched page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "generator/page_model.h"

namespace quorvel {

struct ClockSettings {
    int pll = clock::kPll.defaultChoice;                              // PLLEdit
    int cpuClock = clock::kCpuClock.defaultChoice;                    // FoscEdit
    bool autoWeakOscillation = clock::kAutoWeak.defaultChoice == 1;   // CheckBox1
    bool clockRunsInSleep = clock::kSleepRuns.defaultChoice == 1;     // CheckBox2

    // CheckBox2 is offered (enabled) only for "停止（睡眠状态）".
    bool SleepOptionOffered() const { return cpuClock == clock::kSleepCpuClock; }
    bool operator==(const ClockSettings&) const = default;
};

struct TimebaseSettings {
    int tmb2 = timebase::kTmb2.defaultChoice;  // 0..3: 128, 256, 512, 1024 Hz
    int tmb1 = timebase::kTmb1.defaultChoice;  // 0..3: 8, 16, 32, 64 Hz
    bool operator==(const TimebaseSettings&) const = default;
};

// What "初值计算" computed, and for which wanted frequency.
struct ComputedReload {
    std::uint16_t value = 0;            // the reload, written as FormatRegisterValue(value)
    std::uint32_t actualFrequency = 0;  // shown in Edit3
    std::string wantedFrequency;        // Edit1's text it was computed for; empty: not known, no comment
    bool operator==(const ComputedReload&) const = default;
};

// What the reload calculator ("初值计算") reads: the timer and its source,
// the PLL choice (the window's one, shown in PLLEdit and PLLEdit2), the stored
// timebase value (for the "Timebase" source) and the wanted frequency.
struct ReloadInputs {
    TimerId timer = TimerId::T0;                 // RadioButton1 checked means T0
    int source = timer::StopIndex(TimerId::T0);  // into the source list of `timer`
    int pll = clock::kPll.defaultChoice;
    int storedTimebaseCtrl = 0;                  // the last generated Timebase_Ctrl value
    std::string wanted;                          // Edit1, as typed

    // Throws std::out_of_range for a source the timer does not have.
    const timer::TimerSource& Source() const { return timer::SourceAt(timer, source); }
    // The source's input frequency; none for EXT1, EXT0 and STOP.
    std::optional<std::uint32_t> Clock() const { return timer::SourceFrequency(Source(), pll, storedTimebaseCtrl); }
    bool operator==(const ReloadInputs&) const = default;
};

// The timer page's choices are the calculator's inputs and what it gave.
struct TimerSettings : ReloadInputs {
    std::optional<ComputedReload> reload;             // none: no reload line
    bool pwmWanted = false;                           // CheckBox5
    std::string pwmText;                              // Edit4, as typed
    bool operator==(const TimerSettings&) const = default;
};

struct AdcSettings {
    bool referenceOutput = adc::kReferenceOutput.defaultChoice == 1;  // CheckBox6
    int reference = adc::kReference.defaultChoice;                    // 0 RadioButton3 (VDD), 1 RadioButton4
    bool micMode = adc::kMic.defaultChoice == 1;                      // CheckBox8
    bool autoGain = adc::kAutoGain.defaultChoice == 1;                // CheckBox7
    int channel = adc::kChannel.defaultChoice;                        // ADCHEdit
    int trigger = adc::kTrigger.defaultChoice;                        // ADTrEdit
    int current = adc::kCurrent.defaultChoice;                        // 0 RadioButton5 (2 mA), 1 RadioButton6
    int da0 = adc::kDa0.defaultChoice;                                // DA0Edit
    int da1 = adc::kDa1.defaultChoice;                                // DA1Edit
    bool operator==(const AdcSettings&) const = default;
};

struct InterruptSettings {
    std::array<bool, 16> enabled{};  // enabled[n] is IntBoxn, bit n of INT_Ctrl
    bool operator==(const InterruptSettings&) const = default;
};

// The settings of one page, the one a generation reads.
using PageSettings = std::variant<ClockSettings, TimebaseSettings, TimerSettings, AdcSettings, InterruptSettings>;

// ---- where a record keeps each setting of the model ------------------------

// Binds a setting of the model to the record field that holds its choice: an
// index for lists and radio groups, a flag (choice 1) for check boxes.
template <class Record>
struct Field {
    const Setting* setting;
    int Record::*choice = nullptr;
    bool Record::*checked = nullptr;

    constexpr int Get(const Record& r) const { return choice ? r.*choice : (r.*checked ? 1 : 0); }
    constexpr void Set(Record& r, int c) const
    {
        if (choice)
            r.*choice = c;
        else
            r.*checked = c != 0;
    }
};

inline constexpr std::array<Field<ClockSettings>, 4> kClockFields = {{
    {&clock::kPll, &ClockSettings::pll},
    {&clock::kCpuClock, &ClockSettings::cpuClock},
    {&clock::kAutoWeak, nullptr, &ClockSettings::autoWeakOscillation},
    {&clock::kSleepRuns, nullptr, &ClockSettings::clockRunsInSleep},
}};

inline constexpr std::array<Field<TimebaseSettings>, 2> kTimebaseFields = {{
    {&timebase::kTmb2, &TimebaseSettings::tmb2},
    {&timebase::kTmb1, &TimebaseSettings::tmb1},
}};

inline constexpr std::array<Field<AdcSettings>, 9> kAdcFields = {{
    {&adc::kReferenceOutput, nullptr, &AdcSettings::referenceOutput},
    {&adc::kReference, &AdcSettings::reference},
    {&adc::kMic, nullptr, &AdcSettings::micMode},
    {&adc::kAutoGain, nullptr, &AdcSettings::autoGain},
    {&adc::kChannel, &AdcSettings::channel},
    {&adc::kTrigger, &AdcSettings::trigger},
    {&adc::kCurrent, &AdcSettings::current},
    {&adc::kDa0, &AdcSettings::da0},
    {&adc::kDa1, &AdcSettings::da1},
}};

// The calculator's inputs that are settings of the model: the record
// fields they land in (quorvel-gen's options for the timer page and the
// calculator are made from these rows).
inline constexpr std::array<Field<ReloadInputs>, 1> kReloadInputFields = {{
    {&timer::kPll2, &ReloadInputs::pll},
}};

// The settings of a Field table, in its order (the order of the page and of
// quorvel-gen's options).
template <class Record, std::size_t N>
constexpr std::array<const Setting*, N> SettingsOf(const std::array<Field<Record>, N>& fields)
{
    std::array<const Setting*, N> settings{};
    for (std::size_t i = 0; i < N; ++i)
        settings[i] = fields[i].setting;
    return settings;
}

// The value of `reg` that `record` gives: the register's fixed bits and the
// bits of every setting in it.
template <class Record, std::size_t N>
constexpr std::uint16_t EncodeRegister(Register reg, const Record& record, const std::array<Field<Record>, N>& fields)
{
    std::uint16_t value = Info(reg).fixedBits;
    for (const Field<Record>& field : fields) {
        if (field.setting->reg == reg)
            value = static_cast<std::uint16_t>(value | field.setting->Bits(field.Get(record)));
    }
    return value;
}

// The caption of the choice that `record` holds for the list `setting`.
template <class Record, std::size_t N>
constexpr std::string_view SelectedCaption(const Setting& setting, const Record& record,
                                           const std::array<Field<Record>, N>& fields)
{
    for (const Field<Record>& field : fields) {
        if (field.setting == &setting)
            return setting.choices[static_cast<std::size_t>(field.Get(record))].caption;
    }
    return {};
}

}  // namespace quorvel
