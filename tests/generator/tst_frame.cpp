// Value format, register lines, the code area's append rule and the dispatch
// from a page's settings to its generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

struct FormatRow {
    const char* name;
    std::uint32_t value;
    const char* text;
    friend void PrintTo(const FormatRow& row, std::ostream* os) { *os << row.name; }
};

class FormatRegisterValueTest : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatRegisterValueTest, HexWithoutPadding)
{
    EXPECT_EQ(FormatRegisterValue(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatRegisterValueTest,
                         testing::Values(FormatRow{"zero has no padding", 0, "0x0"},
                                         FormatRow{"nineteen", 19, "0x13"},
                                         FormatRow{"upper-case digits", 0xFFD7, "0xFFD7"},
                                         FormatRow{"inner zeros kept", 0x100, "0x100"},
                                         FormatRow{"all sixteen bits", 0xFFFF, "0xFFFF"},
                                         FormatRow{"above sixteen bits", 0x12345, "0x12345"}),
                         RowName{});

TEST(RegisterLine, CommentOnlyWhenShown)
{
    EXPECT_EQ(RegisterLine("OSC_Unit = ", "0x13", "\t//x", true), "OSC_Unit = 0x13;\t//x");
    EXPECT_EQ(RegisterLine("OSC_Unit = ", "0x13", "\t//x", false), "OSC_Unit = 0x13;");
}

struct AppendRow {
    const char* name;
    const char* before;
    const char* line;
    const char* after;
    friend void PrintTo(const AppendRow& row, std::ostream* os) { *os << row.name; }
};

class AppendRule : public testing::TestWithParam<AppendRow> {};

TEST_P(AppendRule, OnAStringAndOnTheStringCodeArea)
{
    std::string text = GetParam().before;
    AppendLineTo(text, GetParam().line);
    EXPECT_EQ(text, GetParam().after);

    StringCodeArea area;
    area.ReplaceAll("replaced");
    area.ReplaceAll(GetParam().before);
    area.AppendLine(GetParam().line);
    EXPECT_EQ(area.Text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Rows, AppendRule,
                         testing::Values(AppendRow{"empty area: line then break", "", "a", "a\r\n"},
                                         AppendRow{"text ending in a break: line then break", "a\r\n", "b", "a\r\nb\r\n"},
                                         AppendRow{"open last line: break then line", "a", "b", "a\r\nb"},
                                         AppendRow{"empty line only ends the open line", "a", "", "a\r\n"},
                                         AppendRow{"empty line after a break adds a break", "a\r\n", "", "a\r\n\r\n"},
                                         AppendRow{"a lone CR is no line break", "a\r", "b", "a\r\r\nb"}),
                         RowName{});

// Every page with every line it can write.
PageSettings Busiest(PageId page)
{
    switch (page) {
    case PageId::Clock:
        return ClockSettings{.cpuClock = clock::kSleepCpuClock};
    case PageId::Timebase:
        return TimebaseSettings{.tmb2 = 3, .tmb1 = 3};
    case PageId::Timer:
        return TimerSettings{{.timer = TimerId::T0, .source = 4, .wanted = "100"},
                             ComputedReload{0xFFD7, 99, "100"},
                             true,
                             "3"};
    case PageId::Adc:
        return AdcSettings{};
    case PageId::Interrupt: {
        InterruptSettings s;
        s.enabled.fill(true);
        return s;
    }
    }
    return {};
}

struct DispatchRow {
    const char* name;
    PageId page;
    const char* firstLine;  // with comments
    bool endsWithBreak;
    friend void PrintTo(const DispatchRow& row, std::ostream* os) { *os << row.name; }
};

class Dispatch : public testing::TestWithParam<DispatchRow> {};

TEST_P(Dispatch, ThePagesGeneratorReplacesTheArea)
{
    StringCodeArea area;
    area.ReplaceAll("earlier page's code");
    ASSERT_FALSE(Generate(Busiest(GetParam().page), true, area));
    EXPECT_TRUE(area.Text().starts_with(GetParam().firstLine)) << area.Text();
}

// Without comments no line holds a tab, every statement ends with ";", and
// only the interrupt page ends with a line break.
TEST_P(Dispatch, NoTabsWithoutComments)
{
    StringCodeArea area;
    ASSERT_FALSE(Generate(Busiest(GetParam().page), false, area));
    const std::string& text = area.Text();
    EXPECT_EQ(text.find('\t'), std::string::npos) << text;
    EXPECT_EQ(text.ends_with("\r\n"), GetParam().endsWithBreak) << text;
    std::size_t lines = 0;
    for (std::size_t at = 0; at <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        const std::string line = text.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a break that is not CR LF: " << text;
        if (!line.empty() && line != " ") {
            EXPECT_TRUE(line.ends_with(';')) << line;
        }
        at = end + 2;
    }
    EXPECT_GE(lines, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Dispatch,
    testing::Values(DispatchRow{"clock", PageId::Clock, "OSC_Unit = 0x17;\t//", false},
                    DispatchRow{"timebase", PageId::Timebase, "Timebase_Ctrl = 0xF;", false},
                    DispatchRow{"timer", PageId::Timer, "T0_Ctrl = 0x34;\t//", false},
                    DispatchRow{"adc", PageId::Adc, "AD_Ctrl = 0x1F9;\t//", false},
                    DispatchRow{"interrupts", PageId::Interrupt, "INT_Ctrl = 0xFFFF;\r\n", true}),
    RowName{});

TEST(Dispatch, ALaterPageReplacesEarlierCode)
{
    StringCodeArea area;
    ASSERT_FALSE(Generate(AdcSettings{}, true, area));
    ASSERT_FALSE(Generate(ClockSettings{}, true, area));
    ASSERT_FALSE(Generate(TimebaseSettings{}, true, area));
    EXPECT_EQ(area.Text(), "Timebase_Ctrl = 0x0;");
}

}  // namespace
}  // namespace quorvel
