// Runs a program the way a shell or a build would, capturing what it writes.
#pragma once

#include <string>
#include <vector>

namespace quorvel::test {

struct ProgramResult {
    int code = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args`, standard output and standard error captured
// apart. With `stdoutPath` standard output goes to that file instead.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const char* stdoutPath = nullptr);

}  // namespace quorvel::test
