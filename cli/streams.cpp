#include "cli/streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/system.h"

namespace quorvel::cli {

ReadResult ReadAll(std::FILE* stream, std::size_t most)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream);
        bytes.append(buffer, n);
        if (bytes.size() > most)
            return ReadFailure{"larger than " + std::to_string(most >> 20) + " MiB, more than any C source"};
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(stream))
        return ReadFailure{std::strerror(errno)};
    return bytes;
}

Inputs SystemInputs()
{
    return {[] { return ReadAll(stdin, kMostInputBytes); },
            [](const std::string& path) -> ReadResult {
                std::FILE* file = OpenForReading(path);
                if (!file)
                    return ReadFailure{std::strerror(errno)};
                ReadResult read = ReadAll(file, kMostInputBytes);
                std::fclose(file);
                return read;
            }};
}

Outputs SystemOutputs(const WriteSeam& seam)
{
    return {[seam](const std::string& path, std::string_view bytes) -> std::optional<std::string> {
                if (const std::optional<FileFailure> failure = WriteFileAtomically(path, bytes, {}, seam))
                    return SystemReason(failure->error);
                return std::nullopt;
            },
            [](std::string_view piece) { return WriteStandardStream(stdout, piece); }};
}

}  // namespace quorvel::cli
