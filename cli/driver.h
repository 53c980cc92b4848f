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
};

// The file system, through WriteWholeFile.
Outputs SystemOutputs();

// Runs one quorvel-gen command. `args` are the arguments after the program
// name. The bytes for standard output are put into `out` (or, with -o, handed
// to `outputs`), those for standard error (always UTF-8) into `err`; `out`
// stays empty unless the result is kExitSuccess or kExitPartlyRead, so a
// caller never shows part of a result but what decode says it read.
// `write` is how update replaces its file: a test puts a full disk, or a
// file replaced meanwhile, in there.
int RunDriver(const std::vector<std::string>& args, const Inputs& inputs, std::string& out, std::string& err,
              const Outputs& outputs = {}, const WriteSeam& write = {});

// The same with SystemInputs() and SystemOutputs().
int RunDriver(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace quorvel::cli
