// quorvel-gen: the page generators on the command line, and the code reader.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generator/file_replace.h"

namespace quorvel::cli {

enum ExitCode : int {
    kExitSuccess = 0,
    // The generator, the calculator or the code reader refused, or an input
    // could not be read: the reasons on stderr.
    kExitGenerationFailed = 1,
    kExitUsage = 2,  // bad options: a usage message on stderr
    // decode read part of the code: what it read on stdout, why not the rest on stderr.
    kExitPartlyRead = 3,
};

// Why an input could not be read, as the C library says it.
struct ReadFailure {
    std::string reason;
};
using ReadResult = std::variant<std::string, ReadFailure>;

// Where `decode` gets its text. The program reads its standard input and
// files; a test or a fuzzer hands the text over instead.
struct Inputs {
    std::function<ReadResult()> standardInput;
    std::function<ReadResult(const std::string& path)> file;
};

// Standard input and the file system, read as bytes.
Inputs SystemInputs();

// Where -o FILE puts the output. The program writes the file whole or not at
// all (cli/output_file); a test or a fuzzer keeps the bytes instead. Without
// `file`, -o is refused as a file that cannot be written.
struct Outputs {
    // Writes `bytes` as `path`; returns why it could not, or nothing.
    std::function<std::optional<std::string>(const std::string& path, std::string_view bytes)> file;
    // Standard output as it is written, for an output too long to hold
    // (decode's report and JSON); false when a piece could not be written.
    // Without it, that output too is put into `out`.
    std::function<bool(std::string_view piece)> standardOutput = {};
};

// The file system, through WriteWholeFile, and the program's standard output.
Outputs SystemOutputs();

// Why a run whose output could not be written is no success.
inline constexpr std::string_view kCannotWriteOutput = "cannot write standard output";

// Runs one quorvel-gen command. `args` are the arguments after the program
// name. The bytes for standard output are put into `out` (or, with -o, handed
// to `outputs`), those for standard error (always UTF-8) into `err`; `out`
// stays empty unless the result is kExitSuccess or kExitPartlyRead, so a
// caller never shows part of a result but what decode says it read. What
// went to `outputs.standardOutput` is not in `out`.
// `write` is how update replaces its file: a test puts a full disk, or a
// file replaced meanwhile, in there.
int RunDriver(const std::vector<std::string>& args, const Inputs& inputs, std::string& out, std::string& err,
              const Outputs& outputs = {}, const WriteSeam& write = {});

// The same with SystemInputs() and SystemOutputs().
int RunDriver(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace quorvel::cli
