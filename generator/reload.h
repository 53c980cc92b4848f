// The timer's reload calculator: a wanted frequency in, the reload value and
// the frequency actually reached out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generator/errors.h"
#include "generator/page_model.h"
#include "generator/settings.h"

namespace quorvel {

// Reads a wanted frequency: blanks around, an optional sign, decimal digits
// (ASCII or full-width, "１００" is 100) with at most one `decimalSeparator`,
// an optional exponent; rounded to the nearest double. Anything else, or a number too large for a double, is a
// NotFloat error. A number too small for a double reads as zero.
std::variant<double, Error> ParseWantedFrequency(std::string_view text, char decimalSeparator = '.');

// Reads a PWM text as a decimal integer in the signed 32-bit range (an
// optional sign and digits; blanks around allowed), else a NotInteger error.
std::variant<std::int32_t, Error> ParseDecimalInteger(std::string_view text);

// The timer counts up from its reload value and overflows at 65536: its input
// clock divided by this is its frequency.
constexpr std::uint32_t ReloadDivisor(std::uint16_t value) { return 65536u - value; }

struct Reload {
    std::uint16_t value;            // written as FormatRegisterValue(value)
    std::uint32_t actualFrequency;  // clk / ReloadDivisor(value), remainder dropped
};

// reload = (65535 - clk / wanted) + 1 in extended precision, truncated toward
// zero. Errors: NotFloat, DivisionByZero, NegativeFrequency, TooLow, TooHigh.
std::variant<Reload, Error> CalculateReload(std::uint32_t clk, std::string_view wantedText,
                                            char decimalSeparator = '.');

// The reload `value` gives on the inputs' source: its frequency. None for a
// source without a known frequency (EXT1, EXT0, STOP).
std::optional<Reload> ReloadOfValue(const ReloadInputs& inputs, std::uint16_t value);

// ---- how far the calculator's frequency is from the wanted one --------------

// One reload value, its frequency and its error against the wanted frequency.
struct ReloadFrequency {
    std::uint16_t value;
    std::uint32_t divisor;      // ReloadDivisor(value)
    long double frequency;      // clk / divisor
    long double errorHz;        // frequency - wanted
    long double errorPercent;   // 100 * errorHz / wanted
};

struct ReloadExplanation {
    std::uint32_t clk;
    double wanted;
    Reload reload;                         // what CalculateReload gives; it stays the calculator's answer
    ReloadFrequency computed;              // of reload.value
    std::optional<ReloadFrequency> below;  // reload.value - 1, none at 0
    std::optional<ReloadFrequency> above;  // reload.value + 1, none at 0xFFFF
    // Of the three, the one whose frequency is nearest the wanted one; a tie
    // goes to the computed value.
    std::uint16_t closest;
};

// CalculateReload, and the errors of its value and of both neighbours. The
// same errors as CalculateReload.
std::variant<ReloadExplanation, Error> ExplainReload(std::uint32_t clk, std::string_view wantedText,
                                                     char decimalSeparator = '.');
// "初值计算": ExplainReload on the input frequency of the inputs' source and
// their wanted frequency; NotComputable for EXT1, EXT0, STOP.
std::variant<ReloadExplanation, Error> ComputeReload(const ReloadInputs& inputs, char decimalSeparator = '.');

// clk / divisor as a decimal with `decimals` places (0 to 9), rounded half
// up; worked out on integers, so it is exact: 4096 / 6 gives "682.666667".
std::string ExactQuotient(std::uint32_t clk, std::uint32_t divisor, int decimals = 6);

// What `quorvel-gen reload --explain` prints after the reload line, ASCII:
// the exact frequency, its error in Hz and percent, each neighbour with its
// frequency and error, and the closest value.
std::vector<std::string> ExplanationLines(const ReloadExplanation& e);

// The window's text beside the actual frequency, "误差 −18.1%": one decimal,
// with the minus sign U+2212 and a "+" for an error above zero.
std::string RelativeErrorText(const ReloadExplanation& e);

// When a neighbour is nearer the wanted frequency than the computed value:
// "0xFFFC 更接近：1024Hz，误差 +2.4%"; otherwise empty.
std::string CloserReloadText(const ReloadExplanation& e);

}  // namespace quorvel
