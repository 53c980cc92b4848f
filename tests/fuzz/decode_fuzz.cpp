// libFuzzer entry point for the code reader: arbitrary bytes in, and what it
// reads must hold together. Build, for example:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//       tests/fuzz/decode_fuzz.cpp generator/*.cpp -o decode_fuzz
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "generator/code_area.h"
#include "generator/decode.h"
#include "generator/generators.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "decode_fuzz: %s\n", what);
        std::abort();
    }
}

// Every page found, written again by its generator, in notebook order.
std::string Regenerated(const quorvel::DecodeResult& result, bool showComments)
{
    std::string text;
    for (const quorvel::PageSettings& page : quorvel::PagesFound(result)) {
        quorvel::StringCodeArea area;
        Require(!quorvel::Generate(page, showComments, area).has_value(), "a page read back does not generate");
        text += area.Text();
        text += quorvel::kLineBreak;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quorvel::DecodeResult result = quorvel::DecodeRegisterCode(text);

    quorvel::LineNumber lastLine = 0;
    for (const quorvel::Problem& problem : result.problems) {
        Require(problem.line >= lastLine, "problems out of the order of their lines");
        lastLine = problem.line;
        Require(problem.text.size() <= quorvel::kProblemTextBytes + 3, "a problem's text not cut");
    }
    Require(!result.assignments.empty() || !result.problems.empty(), "no assignment, and no problem says so");
    Require((result.counts.problems == 0) == result.problems.empty(), "problems miscounted");
    std::uint64_t read = 0;
    for (const quorvel::Assignment& a : result.assignments) {
        Require(a.line >= 1 && a.span.lastLine >= a.line, "an assignment without its lines");
        Require(a.span.begin < a.span.end && a.span.end <= text.size(), "a span outside the text");
        Require(text.substr(a.span.begin).starts_with(quorvel::Info(a.reg).name), "a span not at its register");
        Require(a.span.commentEnd <= text.size() && a.span.commentBegin <= a.span.commentEnd, "a comment outside the text");
        read += a.read ? 1 : 0;
        Require(!a.read || a.value.has_value(), "an assignment read without a value");
    }
    Require(read == result.counts.readable, "assignments read miscounted");

    // Every record generates (the generators throw for a record no page can hold).
    const std::string withComments = Regenerated(result, true);
    Regenerated(result, false);

    // Code that reads without a problem reads the same once written again.
    if (result.problems.empty()) {
        const quorvel::DecodeResult again = quorvel::DecodeRegisterCode(withComments);
        Require(again.problems.empty(), "generated code has problems");
        Require(again.clock == result.clock && again.timebase == result.timebase && again.timers == result.timers &&
                    again.adc == result.adc && again.interrupt == result.interrupt,
                "generated code reads back as other settings");
    }
    return 0;
}
