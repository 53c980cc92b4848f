// How the page model names choices, sources and interrupts on the command
// line and in code read back.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <ostream>
#include <string_view>

#include "generator/page_model.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

struct NameRow {
    const char* name;
    const Setting* setting;
    std::string_view text;
    std::optional<int> choice;
    friend void PrintTo(const NameRow& row, std::ostream* os) { *os << row.name; }
};

class ChoiceNamedTest : public testing::TestWithParam<NameRow> {};

TEST_P(ChoiceNamedTest, TokenIndexOrCaption)
{
    EXPECT_EQ(ChoiceNamed(*GetParam().setting, GetParam().text), GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChoiceNamedTest,
    testing::Values(NameRow{"index", &clock::kPll, "1", 1}, NameRow{"last index", &clock::kCpuClock, "7", 7},
                    NameRow{"index past the list", &clock::kPll, "5", std::nullopt},
                    NameRow{"leading zeros", &clock::kPll, "004", 4}, NameRow{"zeros only", &clock::kPll, "00", 0},
                    NameRow{"signed index", &clock::kCpuClock, "+3", std::nullopt},
                    NameRow{"index with a blank", &clock::kCpuClock, " 3", std::nullopt},
                    NameRow{"empty", &clock::kPll, "", std::nullopt},
                    NameRow{"caption", &clock::kPll, "20.48MHz", 1},
                    NameRow{"caption without case", &clock::kPll, "20.48mhz", 1},
                    NameRow{"Chinese caption", &clock::kCpuClock, "停止（睡眠状态）", 7},
                    NameRow{"caption with blanks", &adc::kChannel, "line6 (ioa6)", 7},
                    NameRow{"latch caption", &adc::kTrigger, "通过T0锁存", 1},
                    NameRow{"radio caption", &timebase::kTmb2, "1024Hz", 3},
                    NameRow{"token", &adc::kCurrent, "3", 1},
                    NameRow{"a token hides the index", &adc::kCurrent, "0", std::nullopt},
                    NameRow{"token with a leading zero", &adc::kCurrent, "02", 0},
                    NameRow{"caption of a tokened choice", &adc::kCurrent, "3mA@VDD = 3V", 1},
                    NameRow{"timer by name", &timer::kTimer, "T1", 1},
                    NameRow{"timer without case", &timer::kTimer, "t1", 1},
                    NameRow{"timer never by index", &timer::kTimer, "1", std::nullopt}),
    RowName{});

TEST(TimerSources, T1ListIsTheT0ListWithoutTheT0OnlySources)
{
    const std::string_view t1[] = {"Fosc/2", "Fosc/256", "32768Hz", "8192Hz", "4096Hz", "EXT1", "STOP"};
    ASSERT_EQ(timer::SourceCount(TimerId::T1), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(timer::SourceAt(TimerId::T1, i).caption, t1[i]) << i;
    EXPECT_EQ(timer::SourceCount(TimerId::T0), 14);
    EXPECT_EQ(timer::StopIndex(TimerId::T0), 13);
    EXPECT_EQ(timer::StopIndex(TimerId::T1), 6);
    EXPECT_THROW(timer::SourceAt(TimerId::T1, 7), std::out_of_range);
    EXPECT_EQ(timer::SourceIndex(TimerId::T1, "timebase"), std::nullopt);
    EXPECT_EQ(timer::SourceIndex(TimerId::T0, "timebase"), 8);
}

}  // namespace
}  // namespace quorvel
