// Fuzzes the wanted-frequency and PWM texts through the reload calculator.
//
// The first input byte picks the source clock, the rest is the text. Each
// invariant is checked against an independent reading of the same input, so
// a finding is a disagreement, not just a crash.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generator/page_model.h"
#include "generator/reload.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "invariant broken: %s for \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Every source frequency the page can give: the fixed ones, the PLL-derived
// ones for each PLL choice and the four TMB1 frequencies.
std::uint32_t ClockFor(std::uint8_t pick)
{
    using namespace quorvel;
    static const std::vector<std::uint32_t> clocks = [] {
        std::vector<std::uint32_t> all;
        for (std::uint32_t pll : clock::kPllFrequencies) {
            all.push_back(pll >> 1);
            all.push_back(pll >> 8);
        }
        for (const timer::TimerSource& source : timer::kSources) {
            if (source.clock == timer::SourceClock::Fixed)
                all.push_back(source.fixedHz);
        }
        for (std::uint32_t hz : timebase::kTmb1Frequencies)
            all.push_back(hz);
        all.push_back(1);
        all.push_back(0xFFFFFFFFu);
        return all;
    }();
    return clocks[pick % clocks.size()];
}

// A plain reading of a PWM text: blanks, at most one sign, decimal digits.
bool PlainInteger(std::string_view text, long long& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // Past the 32-bit range the exact value no longer matters.
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 40);
    }
    if (negative)
        value = -value;
    return true;
}

void CheckReload(std::uint32_t clk, std::string_view text)
{
    using namespace quorvel;
    const auto result = CalculateReload(clk, text, '.');
    const auto wanted = ParseWantedFrequency(text, '.');
    if (const auto* reload = std::get_if<Reload>(&result)) {
        if (!std::holds_alternative<double>(wanted))
            Fail("a reload for a text that is no number", text);
        if (reload->actualFrequency != clk / (65536u - reload->value))
            Fail("actual frequency is not clk / (65536 - reload)", text);
        return;
    }
    const Error& error = std::get<Error>(result);
    if (error.message.empty())
        Fail("an error without a message", text);
    if (const double* w = std::get_if<double>(&wanted); w && *w > 0.0) {
        const long double quotient = static_cast<long double>(clk) / static_cast<long double>(*w);
        const bool tooLow = quotient >= 65537.0L;
        if ((error.kind == ErrorKind::TooLow) != tooLow)
            Fail("\"too low\" does not come exactly when clk / wanted >= 65537", text);
    } else if (error.kind == ErrorKind::TooLow) {
        Fail("\"too low\" for a wanted frequency that is not positive", text);
    }
}

void CheckPwm(std::string_view text)
{
    using namespace quorvel;
    const auto parsed = ParseDecimalInteger(text);
    long long plain = 0;
    const bool isNumber = PlainInteger(text, plain);
    if (const auto* value = std::get_if<std::int32_t>(&parsed)) {
        if (!isNumber || plain != *value)
            Fail("an accepted PWM text that does not say this number", text);
    } else if (isNumber && plain >= INT32_MIN && plain <= INT32_MAX) {
        Fail("a refused PWM text that is a 32-bit number", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckReload(ClockFor(data[0]), text);
    CheckPwm(text);
    return 0;
}
