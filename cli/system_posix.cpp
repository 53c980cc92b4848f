#include "cli/system.h"

namespace quorvel::cli {

// The bytes as given: a file name that is no UTF-8 still opens.
std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// POSIX streams are bytes already.
void UseBinaryStandardStreams() {}

// A terminal takes the bytes in its own encoding, as every other program's.
bool WriteStandardStream(std::FILE* stream, std::string_view bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return false;
    return std::fflush(stream) == 0;
}

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace quorvel::cli
