// The built-in reg061.h: its lines, the bytes it is saved as, and the offsets
// the highlighter relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "generator/gbk.h"
#include "header/header_lines.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

// Both accessors return references into the one BuiltInHeaderLines() result. Indices here are
// 0-based, so line n of the header is Lines()[n - 1], unlike LineStarts().
const std::vector<std::string>& Lines() { return BuiltInHeaderLines().utf8; }
// An empty line counts as blank, since nothing but spaces and tabs is found in it. A stray '\r'
// would make a line non-blank.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }
const std::string& Bytes() { return BuiltInHeaderLines().gbk; }

// Counts matches that do not overlap: "aa" is found twice in "aaaa". `what` must not be empty,
// because the search moves on by its size and would stay in place.
std::size_t Count(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Byte offset at which each line (1-based) begins in the saved bytes.
std::vector<std::size_t> LineStarts()
{
    std::vector<std::size_t> starts{0, 0};
    for (std::size_t at = Bytes().find("\r\n"); at != std::string::npos; at = Bytes().find("\r\n", at + 2))
        starts.push_back(at + 2);
    // Relies on the bytes ending in "\r\n", which LineEndsAreCrLf checks; otherwise this would
    // drop the start of a real last line.
    starts.pop_back();  // after the last line end nothing begins
    return starts;
}

// Plain ASCII ranges do not depend on the locale, and a byte from 0x80 up fails them all whether
// char is signed or not.
bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The C words of `text` (runs of letters, digits and '_') and where they start.
std::vector<std::pair<std::size_t, std::string_view>> Words(std::string_view text)
{
    // The views point into `text`, so its bytes must outlive the result. "uint a;" gives (0,
    // "uint") and (5, "a").
    std::vector<std::pair<std::size_t, std::string_view>> words;
    for (std::size_t at = 0; at < text.size();) {
        if (!IsWordByte(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && IsWordByte(text[end]))
            ++end;
        words.emplace_back(at, text.substr(at, end - at));
        at = end;
    }
    return words;
}

// name -> expansions, in order, of every #define after the include guard:
// "#define", blanks, the name (with "()" for a function-like macro), blanks,
// the expansion.
std::map<std::string, std::vector<std::string>> Macros()
{
    std::map<std::string, std::vector<std::string>> macros;
    // Starts at 2 because Lines()[0] and Lines()[1] are the #ifndef and #define of the include
    // guard. EveryNameDefinedOnce adds that #define back to its total.
    for (std::size_t i = 2; i < Lines().size(); ++i) {
        std::string_view line = Lines()[i];
        // The size test is needed beside the blank test: for a bare "#define", substr(7, 1) is
        // empty and would pass as blank.
        if (!line.starts_with("#define") || line.size() == 7 || !IsBlank(line.substr(7, 1)))
            continue;
        line.remove_prefix(line.find_first_not_of(" \t", 7));
        std::size_t nameEnd = 0;
        while (nameEnd < line.size() && IsWordByte(line[nameEnd]))
            ++nameEnd;
        // With "()" kept in the key, Timebase_Clear and Timebase_Clear() are two names with one
        // expansion each, not one name defined twice.
        if (line.substr(nameEnd).starts_with("()"))
            nameEnd += 2;
        // Skips a name with no expansion and one with no blank after it. A macro with parameters,
        // such as F(x), falls in the second group: the name ends at '(' and the "expansion" would
        // begin there too.
        const std::size_t expansion = line.find_first_not_of(" \t", nameEnd);
        if (nameEnd == 0 || expansion == nameEnd || expansion == std::string_view::npos)
            continue;
        // Appending keeps a repeated definition visible as a second entry instead of overwriting
        // the first. The expansion runs to the end of the line, trailing blanks included.
        macros[std::string(line.substr(0, nameEnd))].emplace_back(line.substr(expansion));
    }
    return macros;
}


// GBK back to UTF-8, to see that the bytes say what the lines say. The
// decoder's table is checked code by code in tests/generator/tst_gbk.
std::string Decoded(const std::string& gbk)
{
    const auto utf8 = GbkToUtf8(gbk);
    const std::string* text = std::get_if<std::string>(&utf8);
    return text ? *text : "(does not decode)";
}

TEST(HeaderText, ShapeAndCounts)
{
    EXPECT_EQ(Lines().size(), 421u);
    EXPECT_EQ(Bytes().size(), 14842u);
    // These 339 are the 338 names that Macros() collects plus the include guard, the same sum that
    // EveryNameDefinedOnce builds block by block.
    EXPECT_EQ(std::count_if(Lines().begin(), Lines().end(),
                            [](const std::string& line) { return line.starts_with("#define"); }),
              339);
    // Together with the next check this places the only '=' in the Timebase_Clear() line. The
    // second byte of a GBK character is 0x40 or higher, so '=' (0x3D) cannot be half of one.
    EXPECT_EQ(Count(Bytes(), "="), 1u);
    EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "#define Timebase_Clear()  Timebase_Clear = 1"), 1);
    EXPECT_EQ(Lines().back(), "#endif");
    EXPECT_TRUE(Lines()[419].empty());
}

TEST(HeaderText, LineEndsAreCrLf)
{
    EXPECT_TRUE(Bytes().ends_with("\r\n"));
    // Equal counts of the pair and of each half leave no room for a lone '\r' or '\n'.
    EXPECT_EQ(Count(Bytes(), "\r\n"), 421u);
    EXPECT_EQ(Count(Bytes(), "\r"), 421u);
    EXPECT_EQ(Count(Bytes(), "\n"), 421u);
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST(HeaderText, BytesDecodeToTheLines)
{
    std::string joined;
    // The line end is added after the last line too, as in the saved bytes.
    for (const std::string& line : Lines())
        joined += line + "\r\n";
    EXPECT_EQ(Decoded(Bytes()), joined);
}

TEST(HeaderText, Opening)
{
    const std::string rule = "//" + std::string(83, '-');
    const std::vector<std::string> expected{
        "#ifndef\t__reg061_H__",
        "#define\t__reg061_H__",
        "",
        rule,
        "//--SPCE061A硬件端口操作头",
        "//--第4.0版本    2006.5.30",
        Lines()[6],  // the publisher, checked below
        "//--可以位操作,可以对字节操作,每一个单元(单位为16位的字)可以分为高八位和低八位操作;",
        "//--使用方法:下面的硬件寄存器都定义为了UNport结构体型的指针变量;",
        "//--端口名->bit.bit0就可以操作端口的第0位;",
        "//--端口名->byte.bytel就可以操作端口的低八位;",
        "//--端口名->port就可以操作整个端口;",
        rule,
        "",
        "typedef unsigned int uint;",
    };
    EXPECT_EQ(std::vector<std::string>(Lines().begin(), Lines().begin() + 15), expected);
    // The publisher's line: "//--" and 21 Chinese characters, 42 bytes in GBK.
    ASSERT_TRUE(Lines()[6].starts_with("//--"));
    const std::size_t line7 = LineStarts().at(7);
    EXPECT_EQ(LineStarts().at(8) - line7 - 2 - 4, 42u);
}

// `actual` is a function pointer, so the lookup runs inside the test and not while the parameter
// list is built. A text that is not found yields npos and fails the comparison.
struct OffsetRow {
    const char* name;
    std::size_t (*actual)();
    std::size_t expected;
    friend void PrintTo(const OffsetRow& row, std::ostream* os) { *os << row.name; }
};

class HeaderOffsets : public testing::TestWithParam<OffsetRow> {};

// The highlighter finds its spans by these byte offsets.
TEST_P(HeaderOffsets, AtTheirByte)
{
    EXPECT_EQ(GetParam().actual(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderOffsets,
    testing::Values(OffsetRow{"line 4, the first rule", [] { return LineStarts().at(4); }, 46},
                    OffsetRow{"line 13, the second rule", [] { return LineStarts().at(13); }, 516},
                    OffsetRow{"line 15, after the comment block", [] { return LineStarts().at(15); }, 605},
                    OffsetRow{"first unsigned", [] { return Bytes().find("unsigned"); }, 613},
                    OffsetRow{"last volatile", [] { return Bytes().rfind("volatile"); }, 2545},
                    OffsetRow{"the equals sign", [] { return Bytes().find('='); }, 12958},
                    OffsetRow{"#endif", [] { return Bytes().find("#endif"); }, 14834}),
    RowName{});

// The highlighter searches keywords only below 5,000 and the "=" and #define
// only below 15,000.
TEST(HeaderText, WithinTheHighlightersReach)
{
    const std::set<std::string_view> keyword = {"typedef", "unsigned", "int", "long", "struct", "union", "volatile"};
    int keywords = 0;
    // Whole words are compared, so the "int" inside "uint" is not counted.
    for (const auto& [at, word] : Words(Bytes())) {
        if (keyword.contains(word)) {
            ++keywords;
            EXPECT_LT(at, 5000u) << word;
        }
    }
    // The exact total, 51, also keeps the loop above from passing because it found no keywords.
    EXPECT_EQ(keywords, 16 + 8 + 27);  // the six typedefs, the four type definitions, the pointers
    const std::vector<std::size_t> starts = LineStarts();
    const std::size_t firstVolatile = Bytes().find("volatile");
    EXPECT_GT(firstVolatile, starts.at(64));
    EXPECT_LT(firstVolatile, starts.at(65));
    // The last #define stands for all earlier ones. The whole text is 14,842 bytes, 158 below the
    // limit.
    EXPECT_LT(Bytes().rfind("#define"), 15000u);
    EXPECT_LT(Bytes().find('='), 15000u);
}

// One blank line between blocks, two before the pointers, three before the
// whole-port macros, one before #endif; blank lines hold spaces or one tab.
TEST(HeaderText, BlankLineLayout)
{
    std::vector<std::string> runs;  // "<line before a run of blank lines> <run length>"
    std::string before;
    int length = 0;
    for (std::size_t i = 14; i < Lines().size(); ++i) {
        const std::string& line = Lines()[i];
        if (IsBlank(line)) {
            EXPECT_TRUE(line == "\t" || line.find_first_not_of(' ') == std::string::npos) << "line " << i + 1;
            // Only the first blank line of a run records what precedes it, cut at the first tab:
            // "#define Pflashu" without its expansion. A line with no tab is kept whole.
            if (length++ == 0)
                before = Lines()[i - 1].substr(0, Lines()[i - 1].find('\t'));
        } else if (length > 0) {
            // A run is stored when the next non-blank line arrives, so the list is complete only
            // because the header ends with #endif.
            runs.push_back(before + ' ' + std::to_string(length));
            length = 0;
        }
    }
    EXPECT_EQ(runs, (std::vector<std::string>{
                        "typedef unsigned long uint32; 1", "}Bit; 1", "}Byte; 1", "}Tunit; 1", "}UNport; 2",
                        "#define Pflashu 1", "#define Watchdog_Clear 1", "#define P1_15 1",
                        "#define P0_Buffer_15 1", "#define P0_Dir_15 1", "#define P0_Attrib_15 1",
                        "#define P1_Buffer_15 1", "#define P1_Dir_15 1", "#define P1_Attrib_15 3",
                        "#define P0_Highbyte_Attrib 1", "#define P1_Highbyte_Attrib 1", "#define PWM1 1",
                        "#define EXT1_Attrib 1", "#define UART_Baud_High 1", "#define SDA 1", "#define Tx 1",
                        "#define UART_PE 1"}));
}

// Drops tabs only, so the spaces inside a member, as in "uint rsc : 6;", are still compared.
std::string WithoutTabs(std::string text)
{
    std::erase(text, '\t');
    return text;
}

TEST(HeaderText, TypeDefinitions)
{
    // Gives Lines().size() when the line is missing, hence the ASSERT_LT before each result is
    // used to index backwards.
    const auto at = [](std::string_view line) {
        return static_cast<std::size_t>(std::find(Lines().begin(), Lines().end(), line) - Lines().begin());
    };
    const std::size_t bit = at("}Bit;");
    ASSERT_LT(bit, Lines().size());
    // "typedef struct", "{" and 16 members make 18 lines before "}Bit;", with bit0 at bit - 16 and
    // bit15 at bit - 1.
    EXPECT_EQ(Lines()[bit - 18], "typedef struct");
    EXPECT_EQ(Lines()[bit - 17], "{");
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(Lines()[bit - 16 + static_cast<std::size_t>(n)], "\tuint bit" + std::to_string(n) + " : 1;");

    const std::size_t unport = at("}UNport;");
    ASSERT_LT(unport, Lines().size());
    std::vector<std::string> union_;
    for (std::size_t i = unport - 6; i <= unport; ++i)
        union_.push_back(WithoutTabs(Lines()[i]));
    EXPECT_EQ(union_, (std::vector<std::string>{"typedef union", "{", "Bit bit;", "Byte byte;", "Tunit tunit;",
                                                "uint port;", "}UNport;"}));

    const std::size_t tunit = at("}Tunit;");
    ASSERT_LT(tunit, Lines().size());
    // The three widths, 6 + 4 + 6, fill one 16-bit word.
    EXPECT_EQ(WithoutTabs(Lines()[tunit - 3]), "uint rsc : 6;");
    EXPECT_EQ(WithoutTabs(Lines()[tunit - 2]), "uint pwm : 4;");
    EXPECT_EQ(WithoutTabs(Lines()[tunit - 1]), "uint others : 6;");
}

TEST(HeaderText, PointerOrder)
{
    std::string names;
    for (const std::string& line : Lines()) {
        if (line.find("((volatile UNport *)(") == std::string::npos)
            continue;
        // The name runs from the first space to the next tab, so these definitions must put a tab
        // after the name. Joining the names into one string makes a missing, repeated or moved
        // pointer fail alike.
        const std::size_t start = line.find(' ') + 1;
        names += (names.empty() ? "" : " ") + line.substr(start, line.find('\t', start) - start);
    }
    EXPECT_EQ(names,
              "PA PA_Buffer PA_Dir PA_Attrib PA_Latch PB PB_Buffer PB_Dir PB_Attrib "
              "Poscu Ptbu Ptbc Pt0 Pt1 Pt0u Pt1u Pintu Pintc "
              "Padm Padl Padu Padmuxu Pda0 Pda1 Pdau Pwdogc Pflashu");
}

struct MacroRow {
    const char* name;
    const char* expansion;
    friend void PrintTo(const MacroRow& row, std::ostream* os) { *os << row.name; }
};

class HeaderMacros : public testing::TestWithParam<MacroRow> {};

TEST_P(HeaderMacros, DefinedOnceAs)
{
    // Static, so the header is parsed once for all rows.
    static const auto macros = Macros();
    const auto it = macros.find(GetParam().name);
    ASSERT_NE(it, macros.end());
    // Comparing with a one-element list checks the text and that there is no second definition.
    EXPECT_EQ(it->second, std::vector<std::string>{GetParam().expansion});
}

// Expansions are compared as written, not expanded further: Tx stays P1_10.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderMacros,
    testing::Values(MacroRow{"PA", "((volatile UNport *)(0x7000))"}, MacroRow{"Padl", "((volatile UNport *)(0x702c))"},
                    MacroRow{"Pflashu", "((volatile UNport *)(0x7555))"}, MacroRow{"Watchdog_Clear", "Pwdogc->port"},
                    MacroRow{"P0_0", "PA->bit.bit0"}, MacroRow{"P1_15", "PB->bit.bit15"},
                    MacroRow{"P0_15_Buffer", "PA_Buffer->bit.bit15"}, MacroRow{"P0_Dir_3", "PA_Dir->bit.bit3"},
                    MacroRow{"P1_Attrib_0", "PB_Attrib->bit.bit0"}, MacroRow{"P1_9_Buffer", "PB_Buffer->bit.bit9"},
                    MacroRow{"P0_Latch", "PA_Latch->port"}, MacroRow{"P1_Lowbyte_Attrib", "PB_Attrib->byte.bytel"},
                    MacroRow{"P1_Dir_Highbyte", "PB_Dir->byte.byteh"}, MacroRow{"OSC_Unit", "Poscu->port"},
                    MacroRow{"Timebase_Clear()", "Timebase_Clear = 1"}, MacroRow{"ADMUX_Ctrl", "Padmuxu->port"},
                    MacroRow{"T0_Ctrl", "Pt0u->tunit.rsc"}, MacroRow{"PWM1", "Pt1u->tunit.pwm"},
                    MacroRow{"INT_Ctrl", "Pintu->port"}, MacroRow{"EXT1_Attrib", "PB_Attrib->bit.bit3"},
                    MacroRow{"UART_Baud_High", "Puartbaudh->byte.bytel"}, MacroRow{"Tx", "P1_10"},
                    MacroRow{"Parity_EN", "Puartu1->bit.bit7"}, MacroRow{"UART_PE", "Puartu2->bit.bit3"}),
    RowName{});

TEST(HeaderText, EveryNameDefinedOnce)
{
    const auto macros = Macros();
    // The map merges repeated names, so the total below means something only if each name has one
    // expansion.
    for (const auto& [name, expansions] : macros)
        EXPECT_EQ(expansions.size(), 1u) << name;
    EXPECT_FALSE(macros.contains("P1_Latch"));
    EXPECT_FALSE(macros.contains("Puartu1"));
    // Blocks: 27 pointers, Watchdog_Clear, 7 x 32 bits, 15 + 14 ports, 22 registers,
    // 6 pins, 29 UART; plus the include guard.
    EXPECT_EQ(macros.size() + 1, 27u + 1 + 224 + 29 + 22 + 6 + 29 + 1);
}

}  // namespace
}  // namespace quorvel
