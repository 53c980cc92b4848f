// libFuzzer entry point for quorvel-gen's argument handling and its code
// reader, through RunDriver (no process, no real standard input).
//
// The first byte is the number of arguments (modulo 16); that many
// NUL-terminated arguments follow, and the rest of the input is the text
// that standard input and every file named hold. Whatever the command line:
// the exit status is 0, 1, 2 or 3 (decode read in part); standard output is
// empty unless it is 0 or 3, and standard error empty when it is 0 and not
// otherwise; standard error is UTF-8 without a raw control character but the
// line feed. A decode that reads writes JSON that is JSON, and commands that
// quorvel-gen runs.
//
// Build, for example, after a CMake configure has written build/generator/include
// (every cli/*.cpp but main.cpp: the fuzzer brings its own main):
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. -Ibuild/generator/include \
//       tests/fuzz/cli_fuzz.cpp $(ls cli/*.cpp | grep -v main.cpp) generator/*.cpp \
//       header/header_lines.cpp -o cli_fuzz
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/driver.h"
#include "cli/options.h"
#include "generator/decode.h"
#include "generator/utf8.h"
#include "tests/support/json_check.h"
#include "tests/support/shell_words.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "cli_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void Require(bool condition, const char* what, std::string_view detail = {})
{
    if (!condition)
        Fail(what, detail);
}

// No C0 control but the line feed, no DEL, no C1 control (U+0080 to U+009F).
bool PlainDiagnostics(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            return false;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

int Run(const std::vector<std::string>& args, const quorvel::cli::Inputs& inputs, std::string& out)
{
    std::string err;
    const int code = quorvel::cli::RunDriver(args, inputs, out, err);
    Require(code == quorvel::cli::kExitSuccess || code == quorvel::cli::kExitGenerationFailed ||
                code == quorvel::cli::kExitUsage || code == quorvel::cli::kExitPartlyRead,
            "an exit status that is neither 0, 1, 2 nor 3", err);
    Require(code == 0 || code == quorvel::cli::kExitPartlyRead || out.empty(), "output beside a failure", out);
    Require((code == 0) == err.empty(), code == 0 ? "a message beside a success" : "a failure without a message",
            err);
    Require(quorvel::IsValidUtf8(err), "standard error that is not UTF-8", err);
    Require(PlainDiagnostics(err), "a raw control character on standard error", err);
    return code;
}

// Every line a command of quorvel-gen's that it runs without a complaint.
void CheckCommands(const std::string& out, const quorvel::cli::Inputs& inputs)
{
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        Require(end != std::string::npos, "commands without a final line feed", out);
        const std::string line = out.substr(start, end - start);
        start = end + 1;
        const auto words = quorvel::test::ShellWords(line);
        Require(words && !words->empty() && words->front() == quorvel::cli::kProgram,
                "a line that is no quorvel-gen command", line);
        std::string again;
        Require(Run(std::vector<std::string>(words->begin() + 1, words->end()), inputs, again) == 0,
                "a written command that quorvel-gen refuses", line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (rest.empty())
        return 0;
    const int count = static_cast<unsigned char>(rest.front()) % 16;
    rest.remove_prefix(1);
    std::vector<std::string> args;
    for (int i = 0; i < count && !rest.empty(); ++i) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    const std::string text(rest);
    const quorvel::cli::Inputs inputs{[&text] { return quorvel::cli::ReadResult(text); },
                                      [&text](const std::string&) { return quorvel::cli::ReadResult(text); }};

    std::string out;
    const int code = Run(args, inputs, out);
    if ((code != 0 && code != quorvel::cli::kExitPartlyRead) || args.empty() ||
        args.front() != quorvel::cli::kDecodeCommand)
        return 0;
    // What a successful decode wrote tells its form: JSON, commands, or a report or help text.
    if (out.starts_with('{')) {
        Require(quorvel::IsValidUtf8(out), "JSON that is not UTF-8", out);
        const std::string problem = quorvel::test::JsonCheck::Problem(out);
        Require(problem.empty(), "JSON that is no JSON", problem + "\n" + out);
    } else if (out.starts_with(std::string(quorvel::cli::kProgram) + ' ')) {
        CheckCommands(out, inputs);
    }
    return 0;
}
