#include "generator/generators.h"

#include <stdexcept>
#include <string>
#include <variant>

#include "generator/format.h"
#include "generator/reload.h"
#include "generator/tables.h"

namespace quorvel {
namespace {

int storedTimebaseCtrl = 0;

std::string Cat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

}  // namespace

int StoredTimebaseCtrl() { return storedTimebaseCtrl; }

void SetStoredTimebaseCtrl(int value) { storedTimebaseCtrl = value; }

std::uint32_t ClockRegisterValue(const ClockSettings& s)
{
    std::uint32_t value = static_cast<std::uint32_t>(s.pllIndex * 32 + s.cpuClockIndex);
    if (!s.autoWeakOscillation)
        value |= 0x08;
    if (s.clockRunsInSleep)
        value |= 0x10;
    return value;
}

std::uint32_t TimebaseRegisterValue(const TimebaseSettings& s)
{
    return static_cast<std::uint32_t>(s.tmb2Choice * 4 + s.tmb1Choice);
}

std::uint32_t AdcRegisterValue(const AdcSettings& s)
{
    std::uint32_t value = 0x39;
    if (!s.referenceOutput)
        value |= 0x100;
    if (!s.vddReference)
        value |= 0x80;
    if (s.autoGain)
        value |= 0x04;
    if (!s.micMode)
        value |= 0x02;
    if (s.current2mA)
        value |= 0x40;
    return value;
}

std::uint32_t AdcMuxRegisterValue(const AdcSettings& s) { return static_cast<std::uint32_t>(s.channelIndex); }

std::uint32_t DacRegisterValue(const AdcSettings& s)
{
    return static_cast<std::uint32_t>(s.triggerIndex * 8 + s.da1Index * 32 + s.da0Index * 128);
}

std::uint32_t InterruptRegisterValue(const InterruptSettings& s)
{
    std::uint32_t value = 0;
    for (std::size_t bit = 0; bit < s.enabled.size(); ++bit) {
        if (s.enabled[bit])
            value |= 1u << bit;
    }
    return value;
}

void GenerateClockCode(const ClockSettings& s, bool showComments, CodeArea& area)
{
    std::string comment = Cat({"\t//PLL时钟为:", s.pllText, ";CPU时钟为:", s.cpuClockText, ";",
                               s.autoWeakOscillation ? "自动弱振" : "强振"});
    if (s.sleepOptionOffered)
        comment += s.clockRunsInSleep ? ";睡眠时时钟仍工作" : ";睡眠时时钟停止";
    area.ReplaceAll(
        RegisterLine("OSC_Unit = ", FormatRegisterValue(ClockRegisterValue(s)), comment, showComments));
}

void GenerateTimebaseCode(const TimebaseSettings& s, CodeArea& area)
{
    const std::uint32_t value = TimebaseRegisterValue(s);
    SetStoredTimebaseCtrl(static_cast<int>(value));
    area.ReplaceAll(RegisterLine("Timebase_Ctrl = ", FormatRegisterValue(value)));
}

std::optional<Error> GenerateTimerCode(const TimerSettings& s, bool showComments, CodeArea& area)
{
    const std::string_view timer = s.timer == TimerId::T0 ? "T0" : "T1";
    const auto sources = TimerSources(s.timer);
    if (s.sourceIndex < 0 || static_cast<std::size_t>(s.sourceIndex) >= sources.size())
        throw std::out_of_range("timer source index " + std::to_string(s.sourceIndex));
    const TimerSource& source = sources[static_cast<std::size_t>(s.sourceIndex)];

    area.ReplaceAll(RegisterLine(Cat({timer, "_Ctrl = "}), FormatRegisterValue(source.controlValue),
                                 Cat({"\t//定时器选择时钟源为：", s.sourceText}), showComments));

    if (s.reloadOffered) {
        area.AppendLine(RegisterLine(Cat({timer, " = "}), s.reloadText,
                                     Cat({"\t//", timer, "频率设置为：", s.wantedFrequency, "Hz"}),
                                     showComments));
    }

    if (s.pwmWanted) {
        const auto pwm = ParseDecimalInteger(s.pwmText);
        if (const Error* error = std::get_if<Error>(&pwm))
            return *error;
        const std::int32_t value = std::get<std::int32_t>(pwm);
        if (value < 0 || value > 15)
            return Error{ErrorKind::PwmRange, std::string(messages::kPwmRange)};
        // The checked number, in decimal: "010" must not reach the compiler as octal eight.
        area.AppendLine(Cat({timer == "T0" ? "PWM0 = " : "PWM1 = ", std::to_string(value), ";"}));
    }
    return std::nullopt;
}

void GenerateAdcCode(const AdcSettings& s, bool showComments, CodeArea& area)
{
    area.ReplaceAll(RegisterLine("AD_Ctrl = ", FormatRegisterValue(AdcRegisterValue(s)), "\t//", showComments));
    area.AppendLine(RegisterLine("ADMUX_Ctrl = ", FormatRegisterValue(AdcMuxRegisterValue(s)),
                                 Cat({"\t//ADC通道选择为", s.channelText}), showComments));
    area.AppendLine(RegisterLine("DA_Ctrl = ", FormatRegisterValue(DacRegisterValue(s)),
                                 Cat({"\t//ADC触发方式为", s.triggerText, ";DA0触发方式为", s.da0Text,
                                      ";DA1触发方式为", s.da1Text}),
                                 showComments));
}

void GenerateInterruptCode(const InterruptSettings& s, CodeArea& area)
{
    area.ReplaceAll(RegisterLine("INT_Ctrl = ", FormatRegisterValue(InterruptRegisterValue(s))));
    for (int i = 0; i < 3; ++i)
        area.AppendLine("");

    std::array<bool, kInterruptHandlers.size()> needed{};
    for (const InterruptSource& box : kInterruptSources) {
        if (s.enabled[static_cast<std::size_t>(box.bit)])
            needed[static_cast<std::size_t>(box.handlerIndex)] = true;
    }
    for (std::size_t h = 0; h < needed.size(); ++h) {
        if (!needed[h])
            continue;
        area.AppendLine(Cat({"void ", kInterruptHandlers[h], "(void) __attribute__ ((ISR));"}));
        area.AppendLine(" ");
    }
}

std::optional<Error> GenerateForPage(int pageIndex, const PageSettingsSource& pages, CodeArea& area)
{
    switch (pageIndex) {
    case 0:
        GenerateClockCode(pages.ClockPage(), pages.ShowComments(), area);
        break;
    case 1:
        GenerateTimebaseCode(pages.TimebasePage(), area);
        break;
    case 2:
        return GenerateTimerCode(pages.TimerPage(), pages.ShowComments(), area);
    case 3:
        GenerateAdcCode(pages.AdcPage(), pages.ShowComments(), area);
        break;
    case 4:
        GenerateInterruptCode(pages.InterruptPage(), area);
        break;
    default:
        break;
    }
    return std::nullopt;
}

}  // namespace quorvel
