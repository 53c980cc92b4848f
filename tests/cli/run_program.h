// Runs a program the way a shell or a build would, capturing what it writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

struct ProgramResult {
    int code = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct ProgramIo {
    std::optional<std::string> input;  // the bytes of standard input; none: /dev/null
    const char* stdoutPath = nullptr;  // standard output to this file instead of captured
};

// Runs `program` with `args`, standard output and standard error captured
// apart, standard input fed from `io.input` while they are read.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const ProgramIo& io = {});

}  // namespace quorvel::test
