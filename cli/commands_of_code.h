// decode --commands: the quorvel-gen command of each page that code read
// back sets, which writes its lines again, and what it needs to know of the
// assignments read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/decode_output.h"
#include "generator/decode.h"

namespace quorvel::cli {

// What the commands need of the assignments: for each register, where its
// first assignment stands among them and whether any had a comment, and the
// meaning of the reload the page takes.
struct CommandFacts {
    std::array<std::uint64_t, kRegisters.size()> first{};  // 1-based position; 0: not assigned
    std::array<bool, kRegisters.size()> commented{};
    std::array<std::optional<ReloadMeaning>, 2> takenReload;  // [T0], [T1]
};

// One command a page found, one a line, in the order in which the pages'
// lines begin among the assignments.
std::string PageCommands(InputEncoding encoding, const DecodedPages& pages, const CommandFacts& facts);

}  // namespace quorvel::cli
