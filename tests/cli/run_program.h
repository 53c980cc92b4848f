// Runs a program the way a shell or a build would, capturing what it writes:
// posix_spawn or CreateProcessW, one file per system (run_program_posix.cpp,
// run_program_win32.cpp).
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
    std::optional<std::string> input;  // the bytes of standard input; none: the null device
    const char* stdoutPath = nullptr;  // standard output to this file instead of captured
};

// Runs `program` with `args`, standard output and standard error captured
// apart, standard input fed from `io.input` while they are read.
// `program` and `args` are UTF-8 (see ArgumentsAreBytes).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const ProgramIo& io = {});

// A file to which every write fails as on a full disk; null where the system has none.
const char* FullDevice();

// Whether any bytes reach the program as its arguments (POSIX), or only
// UTF-8 text (Windows, whose command line is UTF-16).
bool ArgumentsAreBytes();

// The path of the POSIX tool `name` ("sh", "bash"); none where the system
// has no POSIX tools.
std::optional<std::string> PosixTool(const std::string& name);

}  // namespace quorvel::test
