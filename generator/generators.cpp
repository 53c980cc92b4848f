#include "generator/generators.h"

#include <string>
#include <string_view>
#include <variant>

#include "generator/format.h"
#include "generator/reload.h"

namespace quorvel {
namespace {

std::string NameWithEquals(Register reg) { return Cat({Info(reg).name, " = "}); }

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

std::uint16_t ClockRegisterValue(const ClockSettings& s) { return EncodeRegister(Register::OscUnit, s, kClockFields); }

std::uint16_t TimebaseRegisterValue(const TimebaseSettings& s)
{
    return EncodeRegister(Register::TimebaseCtrl, s, kTimebaseFields);
}

std::uint16_t AdcRegisterValue(const AdcSettings& s) { return EncodeRegister(Register::AdCtrl, s, kAdcFields); }

std::uint16_t AdcMuxRegisterValue(const AdcSettings& s) { return EncodeRegister(Register::AdmuxCtrl, s, kAdcFields); }

std::uint16_t DacRegisterValue(const AdcSettings& s) { return EncodeRegister(Register::DaCtrl, s, kAdcFields); }

std::uint16_t InterruptRegisterValue(const InterruptSettings& s)
{
    std::uint16_t value = 0;
    for (std::size_t bit = 0; bit < s.enabled.size(); ++bit) {
        if (s.enabled[bit])
            value = static_cast<std::uint16_t>(value | (1u << bit));
    }
    return value;
}

void GenerateClockCode(const ClockSettings& s, bool showComments, CodeArea& area)
{
    std::string comment = Cat({"\t//PLL时钟为:", SelectedCaption(clock::kPll, s, kClockFields), ";CPU时钟为:",
                               SelectedCaption(clock::kCpuClock, s, kClockFields), ";",
                               s.autoWeakOscillation ? "自动弱振" : "强振"});
    if (s.SleepOptionOffered())
        comment += s.clockRunsInSleep ? ";睡眠时时钟仍工作" : ";睡眠时时钟停止";
    area.ReplaceAll(RegisterLine(NameWithEquals(Register::OscUnit), FormatRegisterValue(ClockRegisterValue(s)),
                                 comment, showComments));
}

void GenerateTimebaseCode(const TimebaseSettings& s, CodeArea& area)
{
    area.ReplaceAll(RegisterLine(NameWithEquals(Register::TimebaseCtrl), FormatRegisterValue(TimebaseRegisterValue(s))));
}

std::optional<Error> GenerateTimerCode(const TimerSettings& s, bool showComments, CodeArea& area)
{
    const std::string_view name = timer::TimerName(s.timer);
    const timer::TimerSource& source = timer::SourceAt(s.timer, s.source);
    // Checked before the first line: a refused text changes nothing in the code area.
    if (s.reload && showComments) {
        if (std::optional<Error> error = CodeTextError(timer::kWantedCaption, s.reload->wantedFrequency))
            return error;
    }

    area.ReplaceAll(RegisterLine(NameWithEquals(timer::ControlRegister(s.timer)),
                                 FormatRegisterValue(timer::ControlValue(s.timer, source)),
                                 Cat({"\t//定时器选择时钟源为：", source.caption}), showComments));

    // The comment names the frequency the value was computed for. A reload
    // whose wanted frequency is not known (read back from code whose comment
    // does not give it, or quorvel-gen's --reload without --freq) has none:
    // "T0频率设置为：Hz" would name no frequency at all.
    if (s.reload) {
        area.AppendLine(RegisterLine(NameWithEquals(timer::ReloadRegister(s.timer)),
                                     FormatRegisterValue(s.reload->value),
                                     Cat({"\t//", name, "频率设置为：", s.reload->wantedFrequency, "Hz"}),
                                     showComments && !s.reload->wantedFrequency.empty()));
    }

    if (s.pwmWanted) {
        const auto pwm = ParseDecimalInteger(s.pwmText);
        if (const Error* error = std::get_if<Error>(&pwm))
            return *error;
        const std::int32_t value = std::get<std::int32_t>(pwm);
        if (value < 0 || value > timer::kPwmMax)
            return Error{ErrorKind::PwmRange, std::string(messages::kPwmRange)};
        // The checked number, in decimal: "010" must not reach the compiler as octal eight.
        area.AppendLine(Cat({NameWithEquals(timer::PwmRegister(s.timer)), std::to_string(value), ";"}));
    }
    return std::nullopt;
}

void GenerateAdcCode(const AdcSettings& s, bool showComments, CodeArea& area)
{
    area.ReplaceAll(RegisterLine(NameWithEquals(Register::AdCtrl), FormatRegisterValue(AdcRegisterValue(s)), "\t//",
                                 showComments));
    area.AppendLine(RegisterLine(NameWithEquals(Register::AdmuxCtrl), FormatRegisterValue(AdcMuxRegisterValue(s)),
                                 Cat({"\t//ADC通道选择为", SelectedCaption(adc::kChannel, s, kAdcFields)}),
                                 showComments));
    area.AppendLine(RegisterLine(NameWithEquals(Register::DaCtrl), FormatRegisterValue(DacRegisterValue(s)),
                                 Cat({"\t//ADC触发方式为", SelectedCaption(adc::kTrigger, s, kAdcFields),
                                      ";DA0触发方式为", SelectedCaption(adc::kDa0, s, kAdcFields),
                                      ";DA1触发方式为", SelectedCaption(adc::kDa1, s, kAdcFields)}),
                                 showComments));
}

void GenerateInterruptCode(const InterruptSettings& s, CodeArea& area)
{
    const std::uint16_t value = InterruptRegisterValue(s);
    area.ReplaceAll(RegisterLine(NameWithEquals(Register::IntCtrl), FormatRegisterValue(value)));
    for (int i = 0; i < 3; ++i)
        area.AppendLine("");

    const auto needed = interrupt::HandlersNeeded(value);
    for (std::size_t h = 0; h < needed.size(); ++h) {
        if (!needed[h])
            continue;
        area.AppendLine(Cat({"void ", interrupt::kHandlers[h], "(void) __attribute__ ((ISR));"}));
        area.AppendLine(" ");
    }
}

std::optional<Error> Generate(const PageSettings& settings, bool showComments, CodeArea& area)
{
    return std::visit(
        Overloaded{
            [&](const ClockSettings& s) -> std::optional<Error> {
                GenerateClockCode(s, showComments, area);
                return std::nullopt;
            },
            [&](const TimebaseSettings& s) -> std::optional<Error> {
                GenerateTimebaseCode(s, area);
                return std::nullopt;
            },
            [&](const TimerSettings& s) { return GenerateTimerCode(s, showComments, area); },
            [&](const AdcSettings& s) -> std::optional<Error> {
                GenerateAdcCode(s, showComments, area);
                return std::nullopt;
            },
            [&](const InterruptSettings& s) -> std::optional<Error> {
                GenerateInterruptCode(s, area);
                return std::nullopt;
            },
        },
        settings);
}

}  // namespace quorvel
