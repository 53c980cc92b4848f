// The reload calculator: its arithmetic, the wanted-frequency grammar, every
// error, and the PWM integer reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "generator/format.h"
#include "generator/reload.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

// "初值计算" on the inputs given, the source by its caption: the reload or the error.
std::variant<Reload, Error> Compute(TimerId timer, std::string_view source, int pll, int storedTimebase,
                                    std::string_view wanted, char separator = '.')
{
    const ReloadInputs inputs{timer, timer::SourceIndex(timer, source).value(), pll, storedTimebase,
                              std::string(wanted)};
    const auto result = ComputeReload(inputs, separator);
    if (const Error* error = std::get_if<Error>(&result))
        return *error;
    return std::get<ReloadExplanation>(result).reload;
}

const char* const kTooLow = "需要频率太低，当前时钟源无法达到，请选择频率稍低的时钟源！";
const char* const kTooHigh = "需要频率太高，当前时钟源无法达到，请选择频率更高的时钟源！";
const char* const kByZero = "浮点数除以零：需要的频率不能为零！";

// ---- reloads ----------------------------------------------------------------

struct ReloadRow {
    const char* name;
    TimerId timer;
    const char* source;
    int pll;
    int storedTimebase;
    std::string wanted;
    const char* reload;
    std::uint32_t actual;
    char separator = '.';
    friend void PrintTo(const ReloadRow& row, std::ostream* os) { *os << row.name; }
};

class Reloads : public testing::TestWithParam<ReloadRow> {};

TEST_P(Reloads, ValueAndActualFrequency)
{
    const ReloadRow& row = GetParam();
    const auto result =
        Compute(row.timer, row.source, row.pll, row.storedTimebase, row.wanted, row.separator);
    ASSERT_TRUE(std::holds_alternative<Reload>(result)) << std::get<Error>(result).message;
    EXPECT_EQ(FormatRegisterValue(std::get<Reload>(result).value), row.reload);
    EXPECT_EQ(std::get<Reload>(result).actualFrequency, row.actual);
}

constexpr TimerId T0 = TimerId::T0;
constexpr TimerId T1 = TimerId::T1;

INSTANTIATE_TEST_SUITE_P(
    Rows, Reloads,
    testing::Values(
        ReloadRow{"4096Hz at 100", T0, "4096Hz", 0, 0, "100", "0xFFD7", 99},
        ReloadRow{"Fosc/2 at 1000", T0, "Fosc/2", 0, 0, "1000", "0xD000", 1000},
        ReloadRow{"2Hz at 1", T0, "2Hz", 0, 0, "1", "0xFFFE", 1},
        ReloadRow{"1228.8: the double just below gives one less", T0, "Fosc/2", 0, 0, "1228.8", "0xD8EF", 1228},
        ReloadRow{"above the source: the source itself", T0, "4096Hz", 0, 0, "5000", "0xFFFF", 4096},
        ReloadRow{"exactly clk/65536 gives zero", T0, "4096Hz", 0, 0, "0.0625", "0x0", 0},
        ReloadRow{"between clk/65537 and clk/65536 still zero", T0, "4096Hz", 0, 0, "0.06249999", "0x0", 0},
        ReloadRow{"8192Hz divided by exactly 65536", T0, "8192Hz", 0, 0, "0.125", "0x0", 0},
        ReloadRow{"Timebase with the stored value 0 is 8 Hz", T0, "Timebase", 0, 0, "1", "0xFFF8", 1},
        ReloadRow{"Timebase with TMB1 at 64 Hz", T0, "Timebase", 0, 0xF, "1", "0xFFC0", 1},
        ReloadRow{"Timebase reads only the TMB1 bits", T0, "Timebase", 0, 0x6, "4", "0xFFF8", 4},
        ReloadRow{"Fosc/2 from 40.96MHz", T0, "Fosc/2", 3, 0, "1000", "0xB000", 1000},
        ReloadRow{"Fosc/256 from 49.152MHz", T0, "Fosc/256", 4, 0, "3", "0x600", 3},
        ReloadRow{"T1 Fosc/256", T1, "Fosc/256", 0, 0, "96", "0xFC18", 96},
        ReloadRow{"T1 32768Hz", T1, "32768Hz", 0, 0, "1", "0x8000", 1},
        ReloadRow{"blanks, sign and exponent", T0, "4096Hz", 0, 0, " +1e2\t", "0xFFD7", 99},
        ReloadRow{"separator comma", T0, "Fosc/2", 0, 0, "1228,8", "0xD8EF", 1228, ','}),
    RowName{});

// ---- refusals of the arithmetic ---------------------------------------------

struct ErrorRow {
    const char* name;
    const char* source;
    const char* wanted;
    ErrorKind kind;
    const char* message;
    friend void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }
};

class ReloadErrors : public testing::TestWithParam<ErrorRow> {};

TEST_P(ReloadErrors, KindAndMessage)
{
    const auto result = Compute(T0, GetParam().source, 0, 0, GetParam().wanted);
    ASSERT_TRUE(std::holds_alternative<Error>(result));
    EXPECT_EQ(std::get<Error>(result).kind, GetParam().kind);
    EXPECT_EQ(std::get<Error>(result).message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReloadErrors,
    testing::Values(
        ErrorRow{"0.05: the double just above makes -16383", "4096Hz", "0.05", ErrorKind::TooLow, kTooLow},
        ErrorRow{"0.001 from Fosc/2", "Fosc/2", "0.001", ErrorKind::TooLow, kTooLow},
        ErrorRow{"exactly clk/65537", "4096Hz", "0.0624990463256836", ErrorKind::TooLow, kTooLow},
        ErrorRow{"a subnormal double is no zero", "4096Hz", "4.9e-324", ErrorKind::TooLow, kTooLow},
        ErrorRow{"zero", "4096Hz", "0", ErrorKind::DivisionByZero, kByZero},
        ErrorRow{"minus zero", "4096Hz", "-0", ErrorKind::DivisionByZero, kByZero},
        ErrorRow{"rounds to zero as a double", "4096Hz", "1e-400", ErrorKind::DivisionByZero, kByZero},
        ErrorRow{"negative", "4096Hz", "-100", ErrorKind::NegativeFrequency, "需要的频率不能为负数！"},
        ErrorRow{"so high the quotient vanishes", "4096Hz", "1e30", ErrorKind::TooHigh, kTooHigh},
        ErrorRow{"largest double", "2Hz", "1.7976931348623157e308", ErrorKind::TooHigh, kTooHigh},
        ErrorRow{"EXT1 has no frequency", "EXT1", "100", ErrorKind::NotComputable, "无法由所选时钟源得知频率！"},
        ErrorRow{"EXT0 has no frequency", "EXT0", "100", ErrorKind::NotComputable, "无法由所选时钟源得知频率！"},
        ErrorRow{"STOP has no frequency", "STOP", "100", ErrorKind::NotComputable, "无法由所选时钟源得知频率！"}),
    RowName{});

// ---- wanted-frequency texts -------------------------------------------------

struct BadTextRow {
    const char* name;
    std::string text;
    friend void PrintTo(const BadTextRow& row, std::ostream* os) { *os << row.name; }
};

class BadWantedTexts : public testing::TestWithParam<BadTextRow> {};

TEST_P(BadWantedTexts, AreNotAFloatAndQuotedAsTyped)
{
    const std::string& text = GetParam().text;
    const auto result = Compute(T0, "4096Hz", 0, 0, text);
    ASSERT_TRUE(std::holds_alternative<Error>(result));
    EXPECT_EQ(std::get<Error>(result).kind, ErrorKind::NotFloat);
    EXPECT_EQ(std::get<Error>(result).message, "“" + text + "”不是有效的浮点数");
    EXPECT_TRUE(std::holds_alternative<Error>(ParseWantedFrequency(text)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadWantedTexts,
    testing::Values(BadTextRow{"empty", ""}, BadTextRow{"blanks only", "   "}, BadTextRow{"tab only", "\t"},
                    BadTextRow{"letters", "abc"}, BadTextRow{"unit after the number", "100Hz"},
                    BadTextRow{"too large for a double", "1e400"}, BadTextRow{"inf", "inf"},
                    BadTextRow{"Infinity", "Infinity"}, BadTextRow{"nan", "nan"}, BadTextRow{"hexadecimal", "0x10"},
                    BadTextRow{"hexadecimal float", "0x1p4"},
                    BadTextRow{"comma when the separator is a point", "1,5"},
                    BadTextRow{"Arabic-Indic digits", "١٢"},
                    BadTextRow{"full-width digit cut short", "1\xEF\xBC"},
                    BadTextRow{"a byte past the full-width digits", "\xEF\xBC\x9A"},
                    BadTextRow{"two separators", "1.2.3"}, BadTextRow{"lone separator", "."},
                    BadTextRow{"lone sign", "-"}, BadTextRow{"two signs", "+-1"}, BadTextRow{"double minus", "--1"},
                    BadTextRow{"exponent without digits", "1e"}, BadTextRow{"exponent sign without digits", "1e+"},
                    BadTextRow{"exponent alone", "e5"}, BadTextRow{"fractional exponent", "1e2.5"},
                    BadTextRow{"inner blank", "1 2"}, BadTextRow{"digit separator", "1_000"},
                    BadTextRow{"float suffix", "1f"}, BadTextRow{"newline after", "100\n"},
                    BadTextRow{"NUL inside", std::string("10\0" "0", 4)}, BadTextRow{"invalid UTF-8", "\xff\xfe"}),
    RowName{});

struct ParseRow {
    const char* name;
    const char* text;
    double value;
    char separator = '.';
    friend void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }
};

class WantedTexts : public testing::TestWithParam<ParseRow> {};

TEST_P(WantedTexts, ReadAsTheNearestDouble)
{
    const auto parsed = ParseWantedFrequency(GetParam().text, GetParam().separator);
    ASSERT_TRUE(std::holds_alternative<double>(parsed)) << std::get<Error>(parsed).message;
    EXPECT_EQ(std::get<double>(parsed), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rows, WantedTexts,
                         testing::Values(ParseRow{"integer", "100", 100.0},
                                         ParseRow{"blanks around", "  100 \t", 100.0},
                                         ParseRow{"plus sign", "+2.5", 2.5}, ParseRow{"trailing separator", "7.", 7.0},
                                         ParseRow{"leading separator", ".5", 0.5},
                                         ParseRow{"upper-case exponent", "1E3", 1000.0},
                                         ParseRow{"negative exponent", "25e-2", 0.25},
                                         ParseRow{"leading zeros", "000012.50", 12.5},
                                         ParseRow{"nearest double", "0.1", 0.1},
                                         ParseRow{"long mantissa", "1.00000000000000000000000000000000000001", 1.0},
                                         ParseRow{"underflow is zero", "1e-400", 0.0},
                                         ParseRow{"zeros then a tiny exponent", "0.000e-99999", 0.0},
                                         ParseRow{"comma as the separator", "1,5", 1.5, ','},
                                         ParseRow{"full-width digits", "１００", 100.0},
                                         ParseRow{"full-width zero to nine", "０１２３４５６７８９", 123456789.0},
                                         ParseRow{"full-width and ASCII mixed", " -１2.５e１ ", -125.0},
                                         ParseRow{"full-width after a comma", "１,５", 1.5, ','}),
                         RowName{});

TEST(WantedTexts, APointIsNoSeparatorWhereTheCommaIs)
{
    EXPECT_TRUE(std::holds_alternative<Error>(ParseWantedFrequency("1.5", ',')));
}

// A megabyte of pasted text is quoted by its start only, cut on a character boundary.
TEST(WantedTexts, LongTextsAreQuotedShortened)
{
    const auto huge = CalculateReload(4096, std::string(1 << 20, '1'));
    ASSERT_TRUE(std::holds_alternative<Error>(huge));
    EXPECT_EQ(std::get<Error>(huge).kind, ErrorKind::NotFloat);
    EXPECT_LT(std::get<Error>(huge).message.size(), 200u);

    // 47 ASCII bytes, then a three-byte character across the 48-byte cut.
    const auto chinese = CalculateReload(4096, std::string(47, 'x') + "频率");
    ASSERT_TRUE(std::holds_alternative<Error>(chinese));
    EXPECT_EQ(std::get<Error>(chinese).message, "“" + std::string(47, 'x') + "…”不是有效的浮点数");
}

// ---- PWM integers -----------------------------------------------------------

struct IntegerRow {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;  // none: refused as not an integer
    friend void PrintTo(const IntegerRow& row, std::ostream* os) { *os << row.name; }
};

class DecimalIntegers : public testing::TestWithParam<IntegerRow> {};

TEST_P(DecimalIntegers, OneSignThenDigits)
{
    const auto parsed = ParseDecimalInteger(GetParam().text);
    if (GetParam().value) {
        ASSERT_TRUE(std::holds_alternative<std::int32_t>(parsed)) << std::get<Error>(parsed).message;
        EXPECT_EQ(std::get<std::int32_t>(parsed), *GetParam().value);
    } else {
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << std::get<std::int32_t>(parsed);
        EXPECT_EQ(std::get<Error>(parsed).kind, ErrorKind::NotInteger);
        EXPECT_EQ(std::get<Error>(parsed).message, "“" + std::string(GetParam().text) + "”不是有效的整数");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DecimalIntegers,
                         testing::Values(IntegerRow{"digits", "7", 7}, IntegerRow{"leading zero", "07", 7},
                                         IntegerRow{"blanks around", " \t7 ", 7}, IntegerRow{"plus", "+7", 7},
                                         IntegerRow{"minus", "-7", -7}, IntegerRow{"minus zero", "-0", 0},
                                         IntegerRow{"largest", "2147483647", 2147483647},
                                         IntegerRow{"smallest", "-2147483648", -2147483647 - 1},
                                         IntegerRow{"many leading zeros", "0000000000000000000015", 15},
                                         IntegerRow{"empty", "", {}}, IntegerRow{"blank", " ", {}},
                                         IntegerRow{"lone plus", "+", {}}, IntegerRow{"lone minus", "-", {}},
                                         IntegerRow{"plus minus", "+-7", {}}, IntegerRow{"minus plus", "-+7", {}},
                                         IntegerRow{"two pluses", "++7", {}}, IntegerRow{"two minuses", "--7", {}},
                                         IntegerRow{"sign after a blank", "- 7", {}},
                                         IntegerRow{"above the range", "2147483648", {}},
                                         IntegerRow{"below the range", "-2147483649", {}},
                                         IntegerRow{"far beyond 64 bits", "99999999999999999999999", {}},
                                         IntegerRow{"inner blank", "1 5", {}}, IntegerRow{"decimal point", "7.0", {}},
                                         IntegerRow{"hexadecimal", "0x7", {}}, IntegerRow{"fullwidth digit", "７", {}}),
                         RowName{});

}  // namespace
}  // namespace quorvel
