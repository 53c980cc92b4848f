// Item lists of the five pages, the frequency tables and the timer source
// tables. Captions are the texts the window shows, UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "generator/settings.h"

namespace quorvel {

// Clock page.
inline constexpr std::array<std::string_view, 5> kPllItems = {
    "24.576MHz", "20.48MHz", "32.768MHz", "40.96MHz", "49.152MHz"};
inline constexpr std::array<std::uint32_t, 5> kPllFrequencies = {
    24576000, 20480000, 32768000, 40960000, 49152000};
inline constexpr std::array<std::string_view, 8> kCpuClockItems = {
    "Fosc", "Fosc/2", "Fosc/4", "Fosc/8", "Fosc/16", "Fosc/32", "Fosc/64", "停止（睡眠状态）"};
inline constexpr int kCpuClockSleepIndex = 7;

// Timebase page: TMB1 frequency by (stored timebase value AND 3).
inline constexpr std::array<std::uint32_t, 4> kTmb1Frequencies = {8, 16, 32, 64};

// Timer page.
enum class SourceClock {
    FoscHalf,    // PLL frequency >> 1
    Fosc256,     // PLL frequency >> 8
    Fixed,       // `fixedHz`
    Timebase,    // the TMB1 frequency of the stored timebase value
    None,        // EXT1, EXT0, STOP: not computable
};

struct TimerSource {
    std::string_view caption;
    std::uint8_t controlValue;  // for this timer's source field
    SourceClock clock;
    std::uint32_t fixedHz = 0;

    bool Computable() const { return clock != SourceClock::None; }
};

// The T0 list (14 items) and the T1 list (7 items), in the order the window shows them.
std::span<const TimerSource> TimerSources(TimerId timer);
// Index of "STOP" in the list of `timer` (13 for T0, 6 for T1).
int StopSourceIndex(TimerId timer);

// The input frequency of `source`, or nothing for EXT1, EXT0 and STOP.
std::optional<std::uint32_t> SourceFrequency(const TimerSource& source, int pllIndex,
                                             int storedTimebaseCtrl);

// ADC page: the channel list, and the latch list that ADTrEdit, DA0Edit and DA1Edit share.
inline constexpr std::array<std::string_view, 8> kAdcChannelItems = {
    "MIC", "Line0 (IOA0)", "Line1 (IOA1)", "Line2 (IOA2)", "Line3 (IOA3)",
    "Line4 (IOA4)", "Line5 (IOA5)", "Line6 (IOA6)"};
inline constexpr std::array<std::string_view, 4> kLatchItems = {
    "直接锁存", "通过T0锁存", "通过T1锁存", "T0或T1锁存"};

// Interrupt page: the sixteen check boxes, top to bottom.
struct InterruptSource {
    std::string_view caption;
    int bit;            // the box is IntBox<bit>
    int handlerIndex;   // into kInterruptHandlers
};
inline constexpr std::array<std::string_view, 8> kInterruptHandlers = {
    "FIQ", "IRQ0", "IRQ1", "IRQ2", "IRQ3", "IRQ4", "IRQ5", "IRQ6"};
inline constexpr std::array<InterruptSource, 16> kInterruptSources = {{
    {"FIQ_Fosc/1024", 15, 0}, {"IRQ0_Fosc/1024", 14, 1}, {"FIQ_T0", 13, 0},
    {"IRQ1_T0", 12, 2},       {"FIQ_T1", 11, 0},         {"IRQ2_T1", 10, 3},
    {"IRQ3_EXT1", 9, 4},      {"IRQ3_EXT0", 8, 4},       {"IRQ3_KEY", 7, 4},
    {"IRQ4_4KHz", 6, 5},      {"IRQ4_2KHz", 5, 5},       {"IRQ4_1KHz", 4, 5},
    {"IRQ5_4Hz", 3, 6},       {"IRQ5_2Hz", 2, 6},        {"IRQ6_TMB1", 1, 7},
    {"IRQ6_TMB2", 0, 7},
}};

}  // namespace quorvel
