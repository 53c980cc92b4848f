// quorvel-gen's help: the program's, with its command list, and each command's.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/command.h"

namespace quorvel::cli {

// The help of `quorvel-gen --help`: `mainOptions` are those that stand
// before the command, `commands` every command in the order of the list.
std::string MainHelp(std::span<const OptionDef> mainOptions, const std::vector<std::unique_ptr<Command>>& commands);

// The help of `quorvel-gen COMMAND --help`: `options` are all that the
// command reads, the shared ones included.
std::string CommandHelp(const Command& command, std::span<const OptionDef> options);

}  // namespace quorvel::cli
