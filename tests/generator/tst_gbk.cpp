// UTF-8 to GBK and back through the C library: the bytes of the texts the
// program writes, the text of the GBK it reads, and refusal of what the other
// encoding cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "generator/gbk.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

struct GbkRow {
    const char* name;
    std::string utf8;
    std::optional<std::string> gbk;  // none: refused as not encodable
    friend void PrintTo(const GbkRow& row, std::ostream* os) { *os << row.name; }
};

class Utf8ToGbkTest : public testing::TestWithParam<GbkRow> {};
// The rows GBK holds: their text comes back from the bytes unchanged.
class GbkToUtf8Test : public testing::TestWithParam<GbkRow> {};

TEST_P(Utf8ToGbkTest, BytesOrRefusal)
{
    const auto result = Utf8ToGbk(GetParam().utf8);
    if (GetParam().gbk) {
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), *GetParam().gbk);
    } else {
        ASSERT_TRUE(std::holds_alternative<GbkError>(result)) << std::get<std::string>(result);
        EXPECT_EQ(std::get<GbkError>(result), GbkError::NotEncodable);
    }
}

TEST_P(GbkToUtf8Test, TextBackFromTheBytes)
{
    const auto result = GbkToUtf8(*GetParam().gbk);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), GetParam().utf8);
}

const std::vector<GbkRow> kRows = {
    GbkRow{"empty", "", ""},
    GbkRow{"ASCII with CR LF and a NUL", std::string("a\r\nb\0c", 6), std::string("a\r\nb\0c", 6)},
    GbkRow{"three Chinese characters", "时钟为", "\xCA\xB1\xD6\xD3\xCE\xAA"},
    GbkRow{"fullwidth parentheses and colon", "（：）", "\xA3\xA8\xA3\xBA\xA3\xA9"},
    GbkRow{"a clock comment", "//PLL时钟为:24.576MHz;自动弱振",
           "//PLL\xCA\xB1\xD6\xD3\xCE\xAA:24.576MHz;\xD7\xD4\xB6\xAF\xC8\xF5\xD5\xF1"},
    GbkRow{"a long text, past any first buffer", std::string(100000, 'x') + "锁存",
           std::string(100000, 'x') + "\xCB\xF8\xB4\xE6"},
    GbkRow{"a character GBK lacks", "a😀b", std::nullopt},
    GbkRow{"a lone continuation byte", "a\x80", std::nullopt},
    GbkRow{"a sequence cut off at the end", "a\xE6\x97", std::nullopt},
    GbkRow{"an encoded surrogate", "\xED\xA0\x80", std::nullopt},
    GbkRow{"an overlong slash", "\xC0\xAF", std::nullopt}};

std::vector<GbkRow> RowsWithGbk()
{
    std::vector<GbkRow> rows;
    std::copy_if(kRows.begin(), kRows.end(), std::back_inserter(rows), [](const GbkRow& row) { return row.gbk; });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, Utf8ToGbkTest, testing::ValuesIn(kRows), RowName{});
INSTANTIATE_TEST_SUITE_P(Rows, GbkToUtf8Test, testing::ValuesIn(RowsWithGbk()), RowName{});

struct BadGbkRow {
    const char* name;
    std::string gbk;
    friend void PrintTo(const BadGbkRow& row, std::ostream* os) { *os << row.name; }
};

class GbkRefused : public testing::TestWithParam<BadGbkRow> {};

TEST_P(GbkRefused, AsNotEncodable)
{
    const auto result = GbkToUtf8(GetParam().gbk);
    ASSERT_TRUE(std::holds_alternative<GbkError>(result)) << std::get<std::string>(result);
    EXPECT_EQ(std::get<GbkError>(result), GbkError::NotEncodable);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GbkRefused,
    testing::Values(BadGbkRow{"a lead byte cut off at the end", "OSC_Unit = 0x13;\t//PLL\xCA"},
                    BadGbkRow{"a lead byte before a blank", "\x81 x"},
                    BadGbkRow{"0xFF, which starts nothing", "a\xFF"},
                    BadGbkRow{"UTF-8 of one character, three bytes", "\xE6\x97\xB6"}),
    RowName{});

}  // namespace
}  // namespace quorvel
