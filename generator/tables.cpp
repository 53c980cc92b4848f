/*
 * Gives each timer its list of sources and works out the frequency a chosen source feeds in. A
 * source is chosen by its position, so row order carries meaning: StopSourceIndex takes the last
 * row for STOP.
 */
#include "generator/tables.h"

namespace quorvel {
namespace {

constexpr std::array<TimerSource, 14> kT0Sources = {{
    {"Fosc/2", 0x30, SourceClock::FoscHalf},
    {"Fosc/256", 0x31, SourceClock::Fosc256},
    {"32768Hz", 0x32, SourceClock::Fixed, 32768},
    {"8192Hz", 0x33, SourceClock::Fixed, 8192},
    {"4096Hz", 0x34, SourceClock::Fixed, 4096},
    {"2048Hz", 0x05, SourceClock::Fixed, 2048},
    {"1024Hz", 0x0D, SourceClock::Fixed, 1024},
    {"256Hz", 0x15, SourceClock::Fixed, 256},
    {"Timebase", 0x1D, SourceClock::Timebase},
    {"4Hz", 0x25, SourceClock::Fixed, 4},
    {"2Hz", 0x2D, SourceClock::Fixed, 2},
    {"EXT1", 0x3D, SourceClock::None},
    {"EXT0", 0x37, SourceClock::None},
    {"STOP", 0x36, SourceClock::None},
}};

constexpr std::array<TimerSource, 7> kT1Sources = {{
    {"Fosc/2", 0x0, SourceClock::FoscHalf},
    {"Fosc/256", 0x1, SourceClock::Fosc256},
    {"32768Hz", 0x2, SourceClock::Fixed, 32768},
    {"8192Hz", 0x3, SourceClock::Fixed, 8192},
    {"4096Hz", 0x4, SourceClock::Fixed, 4096},
    {"EXT1", 0x7, SourceClock::None},
    {"STOP", 0x6, SourceClock::None},
}};

}  // namespace

std::span<const TimerSource> TimerSources(TimerId timer)
{
    // Both arrays have static storage, so the returned span stays valid after the call.
    if (timer == TimerId::T0)
        return kT0Sources;
    return kT1Sources;
}

int StopSourceIndex(TimerId timer) { return static_cast<int>(TimerSources(timer).size()) - 1; }

std::optional<std::uint32_t> SourceFrequency(const TimerSource& source, int pllIndex,
                                             int storedTimebaseCtrl)
{
    // Looked up before the switch, so an index outside 0..4 throws std::out_of_range even for a
    // source that ignores the PLL.
    const std::uint32_t pll = kPllFrequencies.at(static_cast<std::size_t>(pllIndex));
    switch (source.clock) {
    case SourceClock::FoscHalf:
        return pll >> 1;
    case SourceClock::Fosc256:
        // With the first PLL choice, 24576000 >> 8 gives 96000 Hz.
        return pll >> 8;
    case SourceClock::Fixed:
        return source.fixedHz;
    case SourceClock::Timebase:
        // The mask keeps the index in 0..3: a stored 0x0E gives 2, hence 32 Hz.
        return kTmb1Frequencies[static_cast<std::size_t>(storedTimebaseCtrl & 3)];
    case SourceClock::None:
        break;
    }
    return std::nullopt;
}

}  // namespace quorvel
