// Where quorvel-gen reads its code and writes its output: standard input,
// files and standard output, or what a test or a fuzzer hands over instead.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "generator/atomic_file.h"

namespace quorvel::cli {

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

// The most a read takes: firmware sources are kilobytes, and an input that
// never ends (/dev/zero, a pipe from `yes`) must not fill the memory first.
inline constexpr std::size_t kMostInputBytes = std::size_t{256} << 20;

// The whole of `stream`, as bytes; a failure once it holds more than `most`.
ReadResult ReadAll(std::FILE* stream, std::size_t most);

// Standard input and the file system, read as bytes, each at most kMostInputBytes.
Inputs SystemInputs();

// Where -o FILE puts the output. The program writes the file whole or not at
// all (generator/atomic_file); a test or a fuzzer keeps the bytes instead. Without
// `file`, -o is refused as a file that cannot be written.
struct Outputs {
    // Writes `bytes` as `path`; returns why it could not, or nothing.
    std::function<std::optional<std::string>(const std::string& path, std::string_view bytes)> file;
    // Standard output as it is written, for an output too long to hold
    // (decode's report and JSON); false when a piece could not be written.
    // Without it, that output too is put into `out`.
    std::function<bool(std::string_view piece)> standardOutput = {};
};

// The file system, through WriteFileAtomically (with a test's faults), and
// the program's standard output.
Outputs SystemOutputs(const WriteSeam& seam = {});

}  // namespace quorvel::cli
