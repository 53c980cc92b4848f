// UTF-8 to GBK and back: the bytes of the texts the program writes, the text
// of the GBK it reads, and refusal of what the other encoding cannot hold.
// The same rows and the same whole table hold on every system, whose own
// tables (glibc's GBK, Windows' code page 936) differ at their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "generator/gbk.h"
#include "generator/utf8.h"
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
    GbkRow{"an overlong slash", "\xC0\xAF", std::nullopt},
    // The edges where the systems' tables differ, and where they agree.
    GbkRow{"the euro sign, GBK's one code of one byte past ASCII", "a€b", "a\x80" "b"},
    GbkRow{"the middle dot and the em dash of the punctuation row", "·—", "\xA1\xA4\xA1\xAA"},
    GbkRow{"the ideographic space, the first two-byte code", "\xE3\x80\x80", "\xA1\xA1"},
    GbkRow{"U+9FA5, the last unified ideograph", "\xE9\xBE\xA5", "\xFD\x9B"},
    GbkRow{"U+FA29 at FE4F, the last code below the user-defined ones", "\xEF\xA8\xA9", "\xFE\x4F"},
    GbkRow{"a vertical parenthesis, a late addition", "\xEF\xB8\xB5", "\xA6\xE0"},
    GbkRow{"U+E000, the first user-defined code AAA1 in code page 936", "\xEE\x80\x80", std::nullopt},
    GbkRow{"U+E4C6, the user-defined code A140 in code page 936", "\xEE\x93\x86", std::nullopt},
    GbkRow{"U+E864, the last user-defined code in code page 936", "\xEE\xA1\xA4", std::nullopt},
    GbkRow{"U+F8F5, the lone byte FF in code page 936", "\xEF\xA3\xB5", std::nullopt},
    GbkRow{"U+F8FF, the end of the private use area", "\xEF\xA3\xBF", std::nullopt},
    GbkRow{"U+E0041, a tag character glibc's iconv drops", "a\xF3\xA0\x81\x81" "b", std::nullopt},
    GbkRow{"U+E007F, the last tag character", "\xF3\xA0\x81\xBF", std::nullopt}};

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
                    BadGbkRow{"UTF-8 of one character, three bytes", "\xE6\x97\xB6"},
                    BadGbkRow{"A140, the first user-defined code below the ideographs", "x\xA1\x40"},
                    BadGbkRow{"A7A0, the last of them", "\xA7\xA0"},
                    BadGbkRow{"AAA1, the first user-defined code of the punctuation rows", "\xAA\xA1"},
                    BadGbkRow{"AFFE, the last of them", "\xAF\xFE"},
                    BadGbkRow{"F8A1, the first user-defined code past the ideographs", "\xF8\xA1"},
                    BadGbkRow{"FEFE, the last code of all", "\xFE\xFE"},
                    BadGbkRow{"FE50, a code page 936 addition in the private use area", "\xFE\x50"},
                    BadGbkRow{"A2AB, empty in GBK and user-defined in code page 936", "\xA2\xAB"},
                    BadGbkRow{"a lead byte before a DEL", "\x81\x7F"}),
    RowName{});

// A digest of every code that GBK takes, in the order of its bytes: the code,
// then its text.
class TableDigest {
public:
    void Add(std::string_view bytes)
    {
        for (const char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001B3u;
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325u;  // 64-bit FNV-1a
};

// The whole table: every one- and two-byte code, and every character. What
// is taken one way comes back the other, and the table is the one glibc's GBK
// holds without its private use codes (Debian 12): 21,920 codes, the same
// digest on every system.
TEST(GbkTable, EveryCodeAndEveryCharacterBothWays)
{
    TableDigest digest;
    int codes = 0;
    const auto take = [&](const std::string& code) {
        const auto text = GbkToUtf8(code);
        if (!std::holds_alternative<std::string>(text))
            return;
        ++codes;
        const std::string& utf8 = std::get<std::string>(text);
        digest.Add(code);
        digest.Add(utf8);
        const auto back = Utf8ToGbk(utf8);
        ASSERT_TRUE(std::holds_alternative<std::string>(back)) << utf8;
        ASSERT_EQ(std::get<std::string>(back), code) << utf8;
    };
    for (int byte = 0; byte < 0x100; ++byte)
        take(std::string(1, static_cast<char>(byte)));
    for (int lead = 0x81; lead < 0xFF; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail)
            take({static_cast<char>(lead), static_cast<char>(trail)});
    }
    EXPECT_EQ(codes, 21920);
    EXPECT_EQ(digest.Value(), 0x01AD1DD58D9592A8u);

    int characters = 0;
    for (std::uint32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint == 0xD800)
            codePoint = 0xE000;
        std::string utf8;
        AppendUtf8(utf8, codePoint);
        const auto code = Utf8ToGbk(utf8);
        if (!std::holds_alternative<std::string>(code))
            continue;
        ++characters;
        const auto back = GbkToUtf8(std::get<std::string>(code));
        ASSERT_TRUE(std::holds_alternative<std::string>(back)) << std::hex << codePoint;
        ASSERT_EQ(std::get<std::string>(back), utf8) << std::hex << codePoint;
    }
    EXPECT_EQ(characters, codes);
}

}  // namespace
}  // namespace quorvel
