#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "cli/system.h"

int main(int argc, char* argv[])
{
    quorvel::cli::UseBinaryStandardStreams();
    const std::vector<std::string> args = quorvel::cli::ProgramArguments(argc, argv);
    std::string out;
    std::string err;
    int code = quorvel::cli::RunDriver(args, out, err);
    if (!quorvel::cli::WriteStandardStream(stdout, out)) {
        // A full disk or a closed pipe: the result did not arrive, so it is no success.
        err += "quorvel-gen: " + std::string(quorvel::cli::kCannotWriteOutput) + ": " + std::strerror(errno) + '\n';
        code = quorvel::cli::kExitGenerationFailed;
    }
    quorvel::cli::WriteStandardStream(stderr, err);
    return code;
}
