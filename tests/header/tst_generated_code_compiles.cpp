// The code of every page, as quorvel-gen writes it, is C that the host C
// compiler accepts against the built-in reg061.h: with and without comments,
// in UTF-8 and in GBK read back as UTF-8.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cli/driver.h"
#include "generator/gbk.h"
#include "tests/cli/run_program.h"

namespace {

struct PageCase {
    const char* name;
    std::vector<std::string> args;  // quorvel-gen's, without --gbk
};

enum class Encoding { Utf8, GbkReadBack };

// Failures name the page, not its bytes.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

// Each page with settings that write every line it can, and where a page has
// comments, once without them.
const std::vector<PageCase> kPages = {
    {"clock", {"clock", "--pll", "3", "--cpu", "2", "--strong"}},
    {"clock_no_comments", {"clock", "--pll", "3", "--cpu", "2", "--strong", "--no-comments"}},
    {"timebase", {"timebase", "--tmb2", "1", "--tmb1", "2"}},
    {"timer_T0", {"timer", "--timer", "T0", "--source", "4096Hz", "--freq", "100", "--pwm", "7"}},
    {"timer_T0_no_comments",
     {"timer", "--timer", "T0", "--source", "4096Hz", "--freq", "100", "--pwm", "7", "--no-comments"}},
    {"timer_T1", {"timer", "--timer", "T1", "--source", "Fosc/2", "--pll", "3", "--freq", "1000", "--pwm", "15"}},
    {"timer_T1_no_comments",
     {"timer", "--timer", "T1", "--source", "Fosc/2", "--pll", "3", "--freq", "1000", "--pwm", "15",
      "--no-comments"}},
    {"adc", {"adc", "--agc", "--channel", "Line6 (IOA6)", "--trigger", "1", "--current", "3", "--da0", "1"}},
    {"adc_no_comments",
     {"adc", "--agc", "--channel", "Line6 (IOA6)", "--trigger", "1", "--current", "3", "--da0", "1",
      "--no-comments"}},
    {"interrupt",
     {"interrupt", "--enable",
      "FIQ_Fosc/1024,IRQ0_Fosc/1024,FIQ_T0,IRQ1_T0,FIQ_T1,IRQ2_T1,IRQ3_EXT1,IRQ3_EXT0,IRQ3_KEY,"
      "IRQ4_4KHz,IRQ4_2KHz,IRQ4_1KHz,IRQ5_4Hz,IRQ5_2Hz,IRQ6_TMB1,IRQ6_TMB2"}},
};

std::string Generated(std::vector<std::string> args, Encoding encoding)
{
    if (encoding == Encoding::GbkReadBack)
        args.insert(args.begin(), "--gbk");
    std::string out;
    std::string err;
    EXPECT_EQ(quorvel::cli::RunDriver(args, out, err), 0) << err;
    if (encoding == Encoding::Utf8)
        return out;
    const auto utf8 = quorvel::GbkToUtf8(out);
    EXPECT_TRUE(std::holds_alternative<std::string>(utf8)) << "not GBK: " << out;
    return std::holds_alternative<std::string>(utf8) ? std::get<std::string>(utf8) : std::string();
}

// The lines that name a diagnostic. reg061.h defines Timebase_Clear twice,
// plain and as Timebase_Clear(), and C compilers warn about that once; any
// other diagnostic counts.
std::vector<std::string> Diagnostics(const std::string& err)
{
    std::vector<std::string> found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const bool diagnostic = line.find("warning:") != std::string::npos || line.find("error:") != std::string::npos;
        if (diagnostic && line.find("\"Timebase_Clear\" redefined") == std::string::npos)
            found.push_back(line);
    }
    return found;
}

}  // namespace

class GeneratedCode : public testing::TestWithParam<std::tuple<PageCase, Encoding>> {};

TEST_P(GeneratedCode, CompilesAsCAgainstTheBuiltInHeader)
{
    const auto& [page, encoding] = GetParam();
    const std::string code = Generated(page.args, encoding);
    ASSERT_FALSE(code.empty());
    if (encoding == Encoding::GbkReadBack) {
        EXPECT_EQ(code, Generated(page.args, Encoding::Utf8));  // nothing lost on the way through GBK
    }

    // The statements as the body of a function, the way firmware uses them.
    const std::string source = std::string(REG061_DIR) + "/generated_" + page.name
                               + (encoding == Encoding::Utf8 ? "_utf8" : "_gbk") + ".c";
    {
        std::ofstream file(source, std::ios::binary);
        file << "#include \"reg061.h\"\r\n\r\nvoid setup(void)\r\n{\r\n" << code << "\r\n}\r\n";
        ASSERT_TRUE(file.good()) << source;
    }
    // ISR is an attribute of the SPCE061A's compiler, which the host's ignores.
    const quorvel::test::ProgramResult compiled = quorvel::test::RunProgram(
        QUORVEL_C_COMPILER,
        {"-std=c99", "-Wall", "-Wextra", "-Wno-attributes", "-fsyntax-only", "-I" REG061_DIR, source});
    EXPECT_EQ(compiled.code, 0) << compiled.err << "\n" << code;
    EXPECT_EQ(Diagnostics(compiled.err), std::vector<std::string>{}) << compiled.err;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, GeneratedCode,
                         testing::Combine(testing::ValuesIn(kPages),
                                          testing::Values(Encoding::Utf8, Encoding::GbkReadBack)),
                         [](const testing::TestParamInfo<GeneratedCode::ParamType>& row) {
                             return std::string(std::get<0>(row.param).name)
                                    + (std::get<1>(row.param) == Encoding::Utf8 ? "_utf8" : "_gbk_read_back");
                         });
