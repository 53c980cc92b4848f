#include "generator/page_model.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quorvel {

namespace timer {

const TimerSource& SourceAt(TimerId timer, int index)
{
    int at = 0;
    for (const TimerSource& source : kSources) {
        if (timer == TimerId::T1 && !source.OnT1())
            continue;
        if (at++ == index)
            return source;
    }
    throw std::out_of_range("timer source index " + std::to_string(index));
}

std::optional<int> SourceIndex(TimerId timer, std::string_view caption)
{
    for (int i = 0; i < SourceCount(timer); ++i) {
        if (EqualsIgnoringAsciiCase(SourceAt(timer, i).caption, caption))
            return i;
    }
    return std::nullopt;
}

std::optional<int> SourceIndexOfValue(TimerId timer, std::uint16_t value)
{
    for (int i = 0; i < SourceCount(timer); ++i) {
        if (ControlValue(timer, SourceAt(timer, i)) == value)
            return i;
    }
    return std::nullopt;
}

std::uint8_t ControlValue(TimerId timer, const TimerSource& source)
{
    if (timer == TimerId::T0)
        return source.t0Value;
    if (!source.OnT1())
        throw std::invalid_argument("T1 has no source " + std::string(source.caption));
    return static_cast<std::uint8_t>(source.t1Value);
}

std::optional<std::uint32_t> SourceFrequency(const TimerSource& source, int pllChoice, int storedTimebaseCtrl)
{
    const std::uint32_t pll = clock::kPllFrequencies.at(static_cast<std::size_t>(pllChoice));
    switch (source.clock) {
    case SourceClock::FoscHalf:
        return pll >> 1;
    case SourceClock::Fosc256:
        return pll >> 8;
    case SourceClock::Fixed:
        return source.fixedHz;
    case SourceClock::Timebase:
        return timebase::kTmb1Frequencies[static_cast<std::size_t>(timebase::Tmb1OfStored(storedTimebaseCtrl))];
    case SourceClock::None:
        break;
    }
    return std::nullopt;
}

}  // namespace timer

namespace interrupt {

std::array<bool, kHandlers.size()> HandlersNeeded(std::uint16_t value)
{
    std::array<bool, kHandlers.size()> needed{};
    for (const Source& source : kSources) {
        if ((value >> source.bit) & 1u)
            needed[static_cast<std::size_t>(source.handler)] = true;
    }
    return needed;
}

std::optional<int> BitOfCaption(std::string_view caption)
{
    for (const Source& source : kSources) {
        if (EqualsIgnoringAsciiCase(source.caption, caption))
            return source.bit;
    }
    return std::nullopt;
}

}  // namespace interrupt

std::span<const Register> PageRegisters(PageId page)
{
    static constexpr Register kClock[] = {Register::OscUnit};
    static constexpr Register kTimebase[] = {Register::TimebaseCtrl};
    static constexpr Register kTimer[] = {Register::T0Ctrl, Register::T1Ctrl, Register::T0,
                                          Register::T1,     Register::Pwm0,   Register::Pwm1};
    static constexpr Register kAdc[] = {Register::AdCtrl, Register::AdmuxCtrl, Register::DaCtrl};
    static constexpr Register kInterrupt[] = {Register::IntCtrl};
    switch (page) {
    case PageId::Clock:
        return kClock;
    case PageId::Timebase:
        return kTimebase;
    case PageId::Timer:
        return kTimer;
    case PageId::Adc:
        return kAdc;
    case PageId::Interrupt:
        return kInterrupt;
    }
    return {};
}

PageId PageOfRegister(Register reg)
{
    for (const Page& page : kPages) {
        const auto registers = PageRegisters(page.id);
        if (std::find(registers.begin(), registers.end(), reg) != registers.end())
            return page.id;
    }
    throw std::invalid_argument("no page writes register " + std::string(Info(reg).name));
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::optional<int> ChoiceNamed(const Setting& setting, std::string_view text)
{
    // "03" has always named item 3: numbers are compared without their leading zeros.
    std::string_view number = text;
    if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);
    }
    for (int c = 0; c < setting.ChoiceCount(); ++c) {
        const Choice& choice = setting.choices[static_cast<std::size_t>(c)];
        if (choice.token.empty() ? number == std::to_string(c) : number == choice.token)
            return c;
    }
    for (int c = 0; c < setting.ChoiceCount(); ++c) {
        const Choice& choice = setting.choices[static_cast<std::size_t>(c)];
        if (!choice.caption.empty() && EqualsIgnoringAsciiCase(choice.caption, text))
            return c;
    }
    return std::nullopt;
}

}  // namespace quorvel
