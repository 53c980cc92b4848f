// A right side's value as the processor's C compiler gives it (int 16 bits,
// long 32, long long 64), read through the code reader as a user's file
// gives it. Each row's value was worked out by hand from C's rules for
// literal types and the usual arithmetic conversions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "generator/decode.h"

using namespace quorvel;

namespace {

struct ValueCase {
    const char* name;
    const char* rightSide;
    std::optional<std::uint16_t> value;  // none: refused, for `refusal`
    ProblemKind refusal = ProblemKind::NotConstant;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.rightSide; }

class ConstantExpression : public testing::TestWithParam<ValueCase> {};

TEST_P(ConstantExpression, IsWhatTheCompilerStores)
{
    const ValueCase& c = GetParam();
    const DecodeResult result = DecodeRegisterCode(std::string("INT_Ctrl = ") + c.rightSide + ";");
    ASSERT_EQ(result.assignments.size(), 1u);
    EXPECT_EQ(result.assignments.front().value, c.value);
    if (!c.value) {
        ASSERT_FALSE(result.problems.empty());
        EXPECT_EQ(result.problems.front().kind, c.refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(Firmware, ConstantExpression, testing::Values(
    // The usual ways of writing a reload: the long 65536 on the way is no obstacle.
    ValueCase{"decimal_reload", "65536 - 41", 0xFFD7},
    ValueCase{"hexadecimal_reload", "0x10000 - 41", 0xFFD7},
    ValueCase{"reload_from_a_division", "65536 - 4096 / 100", 0xFFD8},
    ValueCase{"long_suffix", "65536L - 41", 0xFFD7},
    ValueCase{"below_zero_on_the_way", "3 - 4 + 2", 0x1},
    ValueCase{"product_and_remainder", "2 * 0x1000 + 4096 % 100", 0x2060},
    // Signed values are stored in two's complement; ~ complements the
    // literal's own type, and >> of a negative int is arithmetic.
    ValueCase{"minus_one", "-1", 0xFFFF},
    ValueCase{"complement_of_an_int", "~0x28", 0xFFD7},
    ValueCase{"complement_of_an_int_shifted", "~0x28 >> 4", 0xFFFD},
    ValueCase{"complement_of_an_unsigned_shifted", "~0x28u >> 4", 0x0FFD},
    ValueCase{"negative_int_converted_to_unsigned", "(3 - 4) / 2u", 0x7FFF},
    ValueCase{"negative_int_widened_to_unsigned_long", "(-1 & 0xFFFFFFFF) >> 16", 0xFFFF},
    ValueCase{"division_towards_zero", "-7 / 2", 0xFFFD},
    ValueCase{"remainder_with_the_dividends_sign", "-7 % 2", 0xFFFF},
    ValueCase{"into_the_sign_bit", "1 << 15", 0x8000},
    ValueCase{"int_carried_into_its_sign_bit", "(0x7FFF + 1) >> 15", 0xFFFF},
    ValueCase{"shift_of_a_long", "1L << 16 >> 8", 0x100},
    ValueCase{"unsigned_long_long", "0xFFFFFFFFFFFFFFFF >> 48", 0xFFFF},
    ValueCase{"lowest_int", "-32768", 0x8000},
    // Refused: the compiler's value is not the arithmetic one, or there is none.
    ValueCase{"unsigned_wrapping", "0xFFFF + 1", std::nullopt, ProblemKind::TooLarge},
    ValueCase{"unsigned_shifted_out", "0x8000 << 1", std::nullopt, ProblemKind::TooLarge},
    ValueCase{"wrapped_on_the_way", "(0x8000 + 0x8000) >> 1", std::nullopt, ProblemKind::TooLarge},
    ValueCase{"shift_by_the_width", "1 << 16", std::nullopt, ProblemKind::TooLarge},
    ValueCase{"right_shift_by_the_width", "1 >> 16", std::nullopt, ProblemKind::NotConstant},
    ValueCase{"int_into_its_sign_bit_by_a_product", "200 * 200", 0x9C40},
    ValueCase{"above_16_bits", "65536 + 0", std::nullopt, ProblemKind::TooLarge},
    ValueCase{"below_the_lowest_int", "-32769", std::nullopt, ProblemKind::TooLarge},
    ValueCase{"negative_shift_count", "1 << -1", std::nullopt, ProblemKind::NotConstant},
    ValueCase{"remainder_by_zero", "5 % 0", std::nullopt, ProblemKind::NotConstant},
    ValueCase{"decrement_of_a_literal", "--5", std::nullopt, ProblemKind::NotConstant}));

}  // namespace
