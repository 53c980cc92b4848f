// The five page generators: a page's settings record in, its register lines
// written into a code area.
#pragma once

#include <cstdint>
#include <optional>

#include "generator/code_area.h"
#include "generator/errors.h"
#include "generator/settings.h"

namespace quorvel {

// Register values, through the page model's rows.
std::uint16_t ClockRegisterValue(const ClockSettings& s);
// Also the stored timebase value that a timebase generation leaves for the
// timer calculator's "Timebase" source; the caller keeps it.
std::uint16_t TimebaseRegisterValue(const TimebaseSettings& s);
std::uint16_t AdcRegisterValue(const AdcSettings& s);
std::uint16_t AdcMuxRegisterValue(const AdcSettings& s);
std::uint16_t DacRegisterValue(const AdcSettings& s);
std::uint16_t InterruptRegisterValue(const InterruptSettings& s);

void GenerateClockCode(const ClockSettings& s, bool showComments, CodeArea& area);
void GenerateTimebaseCode(const TimebaseSettings& s, CodeArea& area);
// Writes the reload line only for a computed reload. Stops at an invalid PWM
// text; the lines written before it stay. Throws std::out_of_range for a
// source index outside the timer's list.
std::optional<Error> GenerateTimerCode(const TimerSettings& s, bool showComments, CodeArea& area);
void GenerateAdcCode(const AdcSettings& s, bool showComments, CodeArea& area);
void GenerateInterruptCode(const InterruptSettings& s, CodeArea& area);

// The generator of the page whose settings these are.
std::optional<Error> Generate(const PageSettings& settings, bool showComments, CodeArea& area);

}  // namespace quorvel
