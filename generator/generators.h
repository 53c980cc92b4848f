// The five page generators and the dispatch from the page on top.
#pragma once

#include <cstdint>
#include <optional>

#include "generator/code_area.h"
#include "generator/errors.h"
#include "generator/settings.h"

namespace quorvel {

// The last generated Timebase_Ctrl value, 0 until the timebase page is first
// generated; the timer calculator reads it for the "Timebase" source.
int StoredTimebaseCtrl();
void SetStoredTimebaseCtrl(int value);

// Register values, for the window's own use and for tests.
std::uint32_t ClockRegisterValue(const ClockSettings& s);
std::uint32_t TimebaseRegisterValue(const TimebaseSettings& s);
std::uint32_t AdcRegisterValue(const AdcSettings& s);
std::uint32_t AdcMuxRegisterValue(const AdcSettings& s);
std::uint32_t DacRegisterValue(const AdcSettings& s);
std::uint32_t InterruptRegisterValue(const InterruptSettings& s);

void GenerateClockCode(const ClockSettings& s, bool showComments, CodeArea& area);
// Also stores the value as StoredTimebaseCtrl.
void GenerateTimebaseCode(const TimebaseSettings& s, CodeArea& area);
// Stops at the first invalid PWM text; the lines written before it stay.
std::optional<Error> GenerateTimerCode(const TimerSettings& s, bool showComments, CodeArea& area);
void GenerateAdcCode(const AdcSettings& s, bool showComments, CodeArea& area);
void GenerateInterruptCode(const InterruptSettings& s, CodeArea& area);

// Where GenerateForPage reads the settings of the page on top; only the record
// of that page is asked for.
class PageSettingsSource {
public:
    virtual ~PageSettingsSource() = default;
    virtual ClockSettings ClockPage() const = 0;
    virtual TimebaseSettings TimebasePage() const = 0;
    virtual TimerSettings TimerPage() const = 0;
    virtual AdcSettings AdcPage() const = 0;
    virtual InterruptSettings InterruptPage() const = 0;
    virtual bool ShowComments() const = 0;
};

// 0 clock, 1 timebase, 2 timer, 3 ADC/DAC, 4 interrupts; any other index does nothing.
std::optional<Error> GenerateForPage(int pageIndex, const PageSettingsSource& pages, CodeArea& area);

}  // namespace quorvel
