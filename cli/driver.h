// quorvel-gen: the page generators on the command line.
#pragma once

#include <string>
#include <vector>

namespace quorvel::cli {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitGenerationFailed = 1,  // the generator or the calculator refused: its message on stderr
    kExitUsage = 2,             // bad options: a usage message on stderr
};

// Runs one quorvel-gen command. `args` are the arguments after the program
// name. The bytes for standard output are put into `out`, those for standard
// error (always UTF-8) into `err`; `out` stays empty unless the result is
// kExitSuccess, so a caller never shows part of a result.
int RunDriver(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace quorvel::cli
