// quorvel-gen: the page generators on the command line, and the code reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/streams.h"
#include "generator/atomic_file.h"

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
