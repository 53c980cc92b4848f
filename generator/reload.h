// The timer's reload calculator: a wanted frequency in, the reload value and
// the frequency actually reached out.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "generator/errors.h"
#include "generator/page_model.h"

namespace quorvel {

// Reads a wanted frequency: blanks around, an optional sign, decimal digits
// with at most one `decimalSeparator`, an optional exponent; rounded to the
// nearest double. Anything else, or a number too large for a double, is a
// NotFloat error. A number too small for a double reads as zero.
std::variant<double, Error> ParseWantedFrequency(std::string_view text, char decimalSeparator = '.');

// Reads a PWM text as a decimal integer in the signed 32-bit range (an
// optional sign and digits; blanks around allowed), else a NotInteger error.
std::variant<std::int32_t, Error> ParseDecimalInteger(std::string_view text);

struct Reload {
    std::uint16_t value;            // written as FormatRegisterValue(value)
    std::uint32_t actualFrequency;  // clk / (65536 - value), remainder dropped
};

// reload = (65535 - clk / wanted) + 1 in extended precision, truncated toward
// zero. Errors: NotFloat, DivisionByZero, NegativeFrequency, TooLow, TooHigh.
std::variant<Reload, Error> CalculateReload(std::uint32_t clk, std::string_view wantedText,
                                            char decimalSeparator = '.');

// The same for a source of the timer page; NotComputable for EXT1, EXT0, STOP.
std::variant<Reload, Error> CalculateReload(const timer::TimerSource& source, int pllChoice,
                                            int storedTimebaseCtrl, std::string_view wantedText,
                                            char decimalSeparator = '.');

}  // namespace quorvel
