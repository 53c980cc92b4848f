#include "generator/reload.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "generator/format.h"

namespace quorvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A full-width digit (U+FF10 to U+FF19, as a Chinese input method types
// them) is three bytes: EF BC 90 to EF BC 99.
constexpr std::string_view kFullWidthDigitLead = "\xEF\xBC";

// `text` with each full-width digit written as its ASCII digit.
std::string AsciiDigits(std::string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.size() >= 3 && rest.starts_with(kFullWidthDigitLead) && rest[2] >= '\x90' && rest[2] <= '\x99') {
            ascii += static_cast<char>('0' + (rest[2] - '\x90'));
            i += 2;
        } else {
            ascii += text[i];
        }
    }
    return ascii;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The one place the timer's frequency is worked out from its reload value.
Reload ReloadAt(std::uint32_t clk, std::uint16_t value) { return {value, clk / ReloadDivisor(value)}; }

}  // namespace

std::variant<double, Error> ParseWantedFrequency(std::string_view text, char decimalSeparator)
{
    const std::string ascii = AsciiDigits(text);
    const std::string_view body = TrimBlanks(ascii);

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

    return ReloadAt(clk, static_cast<std::uint16_t>(reload));
}

std::optional<Reload> ReloadOfValue(const ReloadInputs& inputs, std::uint16_t value)
{
    if (const auto clk = inputs.Clock())
        return ReloadAt(*clk, value);
    return std::nullopt;
}

namespace {

ReloadFrequency FrequencyOf(std::uint32_t clk, double wanted, std::uint16_t value)
{
    const std::uint32_t divisor = ReloadDivisor(value);
    const long double frequency = static_cast<long double>(clk) / static_cast<long double>(divisor);
    const long double errorHz = frequency - static_cast<long double>(wanted);
    return {value, divisor, frequency, errorHz, errorHz / static_cast<long double>(wanted) * 100.0L};
}

// `value` to `decimals` places, signed with "+" or `minus`; a value that
// shows as zero has no sign.
std::string Signed(long double value, int decimals, std::string_view minus)
{
    // A wanted frequency the calculator serves is at most 2^48 times clk,
    // so no error has more than 30 digits before the point.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, std::fabs(value));
    const std::string digits = buffer;
    if (digits.find_first_not_of("0.") == std::string::npos)
        return digits;
    return std::string(value < 0 ? minus : "+") + digits;
}

// ExactQuotient without the zeros after the point that add nothing: "1024", "819.2".
std::string ShortQuotient(std::uint32_t clk, std::uint32_t divisor)
{
    std::string text = ExactQuotient(clk, divisor);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string NeighbourLine(std::string_view which, const std::optional<ReloadFrequency>& f, std::uint32_t clk,
                          std::string_view none)
{
    if (!f)
        return std::string(which) + ": none (" + std::string(none) + ")";
    return std::string(which) + ": " + FormatRegisterValue(f->value) + ", " + ExactQuotient(clk, f->divisor) +
           " Hz, error " + Signed(f->errorHz, 6, "-") + " Hz, " + Signed(f->errorPercent, 4, "-") + "%";
}

const ReloadFrequency& Closest(const ReloadExplanation& e)
{
    const ReloadFrequency* best = &e.computed;
    for (const auto* other : {&e.below, &e.above}) {
        if (*other && std::fabs((*other)->errorHz) < std::fabs(best->errorHz))
            best = &**other;
    }
    return *best;
}

}  // namespace

std::variant<ReloadExplanation, Error> ExplainReload(std::uint32_t clk, std::string_view wantedText,
                                                     char decimalSeparator)
{
    const auto calculated = CalculateReload(clk, wantedText, decimalSeparator);
    if (const Error* error = std::get_if<Error>(&calculated))
        return *error;
    // CalculateReload has read the text already: this cannot fail.
    const double wanted = std::get<double>(ParseWantedFrequency(wantedText, decimalSeparator));
    const Reload reload = std::get<Reload>(calculated);

    ReloadExplanation e{clk, wanted, reload, FrequencyOf(clk, wanted, reload.value), std::nullopt, std::nullopt, 0};
    if (reload.value > 0)
        e.below = FrequencyOf(clk, wanted, static_cast<std::uint16_t>(reload.value - 1));
    if (reload.value < 0xFFFF)
        e.above = FrequencyOf(clk, wanted, static_cast<std::uint16_t>(reload.value + 1));
    e.closest = Closest(e).value;
    return e;
}

std::variant<ReloadExplanation, Error> ComputeReload(const ReloadInputs& inputs, char decimalSeparator)
{
    const auto clk = inputs.Clock();
    if (!clk)
        return Error{ErrorKind::NotComputable, std::string(messages::kNotComputable)};
    return ExplainReload(*clk, inputs.wanted, decimalSeparator);
}

std::string ExactQuotient(std::uint32_t clk, std::uint32_t divisor, int decimals)
{
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // clk < 2^32 and scale <= 10^9 keep the product within 64 bits.
    const std::uint64_t numerator = static_cast<std::uint64_t>(clk) * scale;
    std::uint64_t scaled = numerator / divisor;
    if (2 * (numerator % divisor) >= divisor)
        ++scaled;
    std::string text = std::to_string(scaled / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % scale);
        text += '.';
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

std::vector<std::string> ExplanationLines(const ReloadExplanation& e)
{
    const ReloadFrequency& c = e.computed;
    return {
        "exact frequency: " + ExactQuotient(e.clk, c.divisor) + " Hz",
        "error: " + Signed(c.errorHz, 6, "-") + " Hz, " + Signed(c.errorPercent, 4, "-") + "%",
        NeighbourLine("reload - 1", e.below, e.clk, "0x0 is the lowest reload"),
        NeighbourLine("reload + 1", e.above, e.clk, "0xFFFF is the highest reload"),
        "closest: " + FormatRegisterValue(e.closest),
    };
}

// The window writes the minus sign of an error as the minus character, not a hyphen.
constexpr std::string_view kMinusSign = "\u2212";

std::string RelativeErrorText(const ReloadExplanation& e)
{
    return "误差 " + Signed(e.computed.errorPercent, 1, kMinusSign) + "%";
}

std::string CloserReloadText(const ReloadExplanation& e)
{
    const ReloadFrequency& closest = Closest(e);
    if (closest.value == e.computed.value)
        return {};
    return FormatRegisterValue(closest.value) + " 更接近：" + ShortQuotient(e.clk, closest.divisor) + "Hz，误差 " +
           Signed(closest.errorPercent, 1, kMinusSign) + "%";
}

}  // namespace quorvel
