#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "cli/system.h"

namespace {

// Raw bytes: GBK output and CR LF breaks must reach the file unchanged.
bool WriteAll(std::FILE* stream, const std::string& bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return false;
    return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    quorvel::cli::UseBinaryStandardStreams();
    const std::vector<std::string> args = quorvel::cli::ProgramArguments(argc, argv);
    std::string out;
    std::string err;
    int code = quorvel::cli::RunDriver(args, out, err);
    if (!WriteAll(stdout, out)) {
        // A full disk or a closed pipe: the result did not arrive, so it is no success.
        err += "quorvel-gen: " + std::string(quorvel::cli::kCannotWriteOutput) + ": " + std::strerror(errno) + '\n';
        code = quorvel::cli::kExitGenerationFailed;
    }
    WriteAll(stderr, err);
    return code;
}
