#include "generator/reload.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quorvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::variant<double, Error> ParseWantedFrequency(std::string_view text, char decimalSeparator)
{
    const std::string_view body = TrimBlanks(text);

    // Check the grammar and, on the way, build the text std::from_chars reads:
    // no '+' and '.' as the separator.
    std::string normal;
    normal.reserve(body.size());
    std::size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        negative = body[i] == '-';
        ++i;
    }
    if (negative)
        normal += '-';

    std::size_t mantissaDigits = 0;
    bool separatorSeen = false;
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (IsDigit(c)) {
            ++mantissaDigits;
            normal += c;
        } else if (c == decimalSeparator && !separatorSeen) {
            separatorSeen = true;
            normal += '.';
        } else {
            break;
        }
    }
    // Decimal exponent of the first non-zero digit, to tell an overflow from
    // an underflow when from_chars reports the value out of range.
    long long leadingExponent = 0;
    if (const std::size_t first = normal.find_first_of("123456789"); first != std::string::npos) {
        const std::size_t point = std::min(normal.find('.'), normal.size());
        leadingExponent = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
    }
    if (mantissaDigits == 0)
        return NotFloatError(text);

    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            if (body[i] == '-')
                normal += '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        long long exponent = 0;
        const bool exponentNegative = normal.back() == '-';
        for (; i < body.size() && IsDigit(body[i]); ++i) {
            ++exponentDigits;
            normal += body[i];
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (body[i] - '0');
        }
        if (exponentDigits == 0)
            return NotFloatError(text);
        leadingExponent += exponentNegative ? -exponent : exponent;
    }
    if (i != body.size())
        return NotFloatError(text);

    double value = 0.0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (leadingExponent > 0)
            return NotFloatError(text);  // too large for a double
        return negative ? -0.0 : 0.0;    // too small: it rounds to zero
    }
    if (ec != std::errc() || end != normal.data() + normal.size())
        return NotFloatError(text);
    return value;
}

std::variant<std::int32_t, Error> ParseDecimalInteger(std::string_view text)
{
    std::string_view body = TrimBlanks(text);
    // One sign at most, then digits only: from_chars would take the "-7" of "+-7".
    const bool negative = !body.empty() && body.front() == '-';
    if (!body.empty() && (body.front() == '+' || negative))
        body.remove_prefix(1);
    if (body.empty() || !std::all_of(body.begin(), body.end(), IsDigit))
        return NotIntegerError(text);
    std::int64_t magnitude = 0;
    for (const char c : body) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return NotIntegerError(text);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return NotIntegerError(text);
    return static_cast<std::int32_t>(value);
}

std::variant<Reload, Error> CalculateReload(std::uint32_t clk, std::string_view wantedText,
                                            char decimalSeparator)
{
    const auto parsed = ParseWantedFrequency(wantedText, decimalSeparator);
    if (const Error* error = std::get_if<Error>(&parsed))
        return *error;
    const double wanted = std::get<double>(parsed);
    if (wanted == 0.0)
        return Error{ErrorKind::DivisionByZero, std::string(messages::kDivisionByZero)};
    if (wanted < 0.0)
        return Error{ErrorKind::NegativeFrequency, std::string(messages::kNegativeFrequency)};

    // Each step rounded to the 64-bit significand of the x87 extended format;
    // 1228.8 from Fosc/2 gives 0xD8EF only this way (double precision gives 0xD8F0).
    static_assert(std::numeric_limits<long double>::digits >= 64,
                  "the reload arithmetic needs extended precision");
    const long double quotient = static_cast<long double>(clk) / static_cast<long double>(wanted);
    const long double difference = 65535.0L - quotient;
    const long double sum = difference + 1.0L;
    const long double reload = std::trunc(sum);

    if (reload < 0.0L)
        return Error{ErrorKind::TooLow, std::string(messages::kTooLow)};
    if (reload > 65535.0L)
        return Error{ErrorKind::TooHigh, std::string(messages::kTooHigh)};

    const auto value = static_cast<std::uint16_t>(reload);
    return Reload{value, clk / (65536u - value)};
}

std::variant<Reload, Error> CalculateReload(const timer::TimerSource& source, int pllChoice,
                                            int storedTimebaseCtrl, std::string_view wantedText,
                                            char decimalSeparator)
{
    const auto clk = timer::SourceFrequency(source, pllChoice, storedTimebaseCtrl);
    if (!clk)
        return Error{ErrorKind::NotComputable, std::string(messages::kNotComputable)};
    return CalculateReload(*clk, wantedText, decimalSeparator);
}

}  // namespace quorvel
