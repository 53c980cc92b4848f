// The calculator's error: the exact frequency of its value, both neighbours,
// the nearest one, and the window's texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "generator/reload.h"

using namespace quorvel;

namespace {

// A reload one below or one above the computed one, with its frequency as six-decimal text. The
// field is empty where the 16-bit range ends, below 0x0 or above 0xFFFF.
struct Neighbour {
    std::uint16_t value;
    std::string exact;
};

struct ExplainCase {
    const char* name;
    std::uint32_t clk;
    std::string wanted;
    std::uint16_t reload;
    std::string exact;
    std::optional<Neighbour> below;
    std::optional<Neighbour> above;
    // Equals `reload` unless a neighbour lies nearer to the wanted frequency; in that case
    // `closerText` names the neighbour, otherwise it is empty.
    std::uint16_t closest;
    std::string errorText;
    std::string closerText;
};

void ExpectNeighbour(const std::optional<ReloadFrequency>& got, const std::optional<Neighbour>& want,
                     std::uint32_t clk)
{
    // ASSERT leaves this helper on a mismatch, so `got` is not dereferenced below when it is
    // empty. The calling test still goes on to its next check.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!want)
        return;
    EXPECT_EQ(got->value, want->value);
    // Frequencies are compared as rounded text worked out from clock and divisor, so no
    // floating-point tolerance is needed.
    EXPECT_EQ(ExactQuotient(clk, got->divisor), want->exact);
}

struct QuotientCase {
    std::uint32_t clk;
    std::uint32_t divisor;
    int decimals;
    std::string text;
};

// GoogleTest takes this as the suffix of the test's name, so row names must be unique and hold
// only letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<ExplainCase>& row) { return row.param.name; }

// Failures name the row, not its bytes.
void PrintTo(const ExplainCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const QuotientCase& c, std::ostream* out) { *out << c.clk << " / " << c.divisor; }

}  // namespace

class ExplainReloadTable : public testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainReloadTable, NamesTheErrorAndTheNeighbours)
{
    const ExplainCase& c = GetParam();
    const auto explained = ExplainReload(c.clk, c.wanted);
    // std::get throws on the wrong alternative, so a row that yields an Error has to stop here.
    ASSERT_TRUE(std::holds_alternative<ReloadExplanation>(explained));
    const ReloadExplanation& e = std::get<ReloadExplanation>(explained);
    EXPECT_EQ(e.reload.value, c.reload);
    EXPECT_EQ(ExactQuotient(c.clk, e.computed.divisor), c.exact);
    ExpectNeighbour(e.below, c.below, c.clk);
    ExpectNeighbour(e.above, c.above, c.clk);
    EXPECT_EQ(e.closest, c.closest);
    EXPECT_EQ(RelativeErrorText(e), c.errorText);
    EXPECT_EQ(CloserReloadText(e), c.closerText);
}

// The divisor is 65536 minus the reload. For 4096 / 1000 = 4.096 the computed reload is 0xFFFB,
// divisor 5, giving 819.2 Hz; 0xFFFC, divisor 4, gives 1024 Hz and is nearer. 0.0625 Hz needs the
// full 65536, hence reload 0x0. 5000 Hz would need less than one count, so 0xFFFF stays the
// closest in spite of its −18.1%.
INSTANTIATE_TEST_SUITE_P(
    Calculator, ExplainReloadTable,
    testing::Values(
        ExplainCase{"next_value_up_is_closer", 4096, "1000", 0xFFFB, "819.200000", Neighbour{0xFFFA, "682.666667"},
                    Neighbour{0xFFFC, "1024.000000"}, 0xFFFC, "误差 −18.1%", "0xFFFC 更接近：1024Hz，误差 +2.4%"},
        ExplainCase{"computed_value_is_the_closest", 4096, "100", 0xFFD7, "99.902439", Neighbour{0xFFD6, "97.523810"},
                    Neighbour{0xFFD8, "102.400000"}, 0xFFD7, "误差 −0.1%", ""},
        ExplainCase{"exact_hit", 12288000, "1000", 0xD000, "1000.000000", Neighbour{0xCFFF, "999.918626"},
                    Neighbour{0xD001, "1000.081387"}, 0xD000, "误差 0.0%", ""},
        ExplainCase{"lowest_reload_has_no_value_below", 4096, "0.0625", 0x0, "0.062500", std::nullopt,
                    Neighbour{0x1, "0.062501"}, 0x0, "误差 0.0%", ""},
        ExplainCase{"highest_reload_has_no_value_above", 4096, "5000", 0xFFFF, "4096.000000",
                    Neighbour{0xFFFE, "2048.000000"}, std::nullopt, 0xFFFF, "误差 −18.1%", ""}),
    CaseName);

// What `quorvel-gen reload --explain` prints after the reload line.
TEST(ExplainReloadLines, SayTheExactFrequencyErrorsAndNeighbours)
{
    const auto e = std::get<ReloadExplanation>(ExplainReload(4096, "1000"));
    // These lines carry four decimals and an ASCII minus, where the calculator's text has one
    // decimal and the sign “−”. The extra parentheses keep the commas of the braced list from
    // splitting the macro's arguments.
    EXPECT_EQ(ExplanationLines(e), (std::vector<std::string>{
                                       "exact frequency: 819.200000 Hz",
                                       "error: -180.800000 Hz, -18.0800%",
                                       "reload - 1: 0xFFFA, 682.666667 Hz, error -317.333333 Hz, -31.7333%",
                                       "reload + 1: 0xFFFC, 1024.000000 Hz, error +24.000000 Hz, +2.4000%",
                                       "closest: 0xFFFC",
                                   }));

    const auto lowest = std::get<ReloadExplanation>(ExplainReload(4096, "0.0625"));
    // Reload 0x1 divides by 65535, so its relative error is 1/65535, or 0.0015%. Taking it from
    // the rounded 0.000001 Hz would give 0.0016%. An error of zero carries no sign.
    EXPECT_EQ(ExplanationLines(lowest), (std::vector<std::string>{
                                            "exact frequency: 0.062500 Hz",
                                            "error: 0.000000 Hz, 0.0000%",
                                            "reload - 1: none (0x0 is the lowest reload)",
                                            "reload + 1: 0x1, 0.062501 Hz, error +0.000001 Hz, +0.0015%",
                                            "closest: 0x0",
                                        }));
}

// What cannot be explained ends with the calculator's error and its text.
TEST(ExplainReloadErrors, NameWhatIsWrong)
{
    // All rows run at 4096 Hz. There 0.05 Hz would need a divisor of 81920, beyond the 65536 that
    // a 16-bit reload can reach.
    const struct {
        const char* wanted;
        ErrorKind kind;
        std::string message;
    } rows[] = {
        {"0.05", ErrorKind::TooLow, "需要频率太低，当前时钟源无法达到，请选择频率稍低的时钟源！"},
        {"abc", ErrorKind::NotFloat, "“abc”不是有效的浮点数"},
        {"0", ErrorKind::DivisionByZero, "浮点数除以零：需要的频率不能为零！"},
        {"-5", ErrorKind::NegativeFrequency, "需要的频率不能为负数！"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wanted);
        const auto explained = ExplainReload(4096, row.wanted);
        ASSERT_TRUE(std::holds_alternative<Error>(explained));
        EXPECT_EQ(std::get<Error>(explained), (Error{row.kind, row.message}));
    }
}



class ExactQuotientTable : public testing::TestWithParam<QuotientCase> {};

// 1/8 = 0.125 must become 0.13, which tells half-up from half-to-even. With no decimals 7/2 gives
// "4" without a point. The largest clock at six decimals needs more than 32 bits once scaled by a
// million.
TEST_P(ExactQuotientTable, RoundsHalfUpOnIntegers)
{
    const QuotientCase& c = GetParam();
    EXPECT_EQ(ExactQuotient(c.clk, c.divisor, c.decimals), c.text);
}

INSTANTIATE_TEST_SUITE_P(Calculator, ExactQuotientTable,
                         testing::Values(QuotientCase{1, 8, 2, "0.13"}, QuotientCase{2, 3, 6, "0.666667"},
                                         QuotientCase{7, 2, 0, "4"}, QuotientCase{4096, 65536, 6, "0.062500"},
                                         QuotientCase{4294967295u, 1, 6, "4294967295.000000"},
                                         QuotientCase{4294967295u, 65536, 6, "65535.999985"}));
