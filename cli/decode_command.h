// quorvel-gen decode: register code read back from a file or standard
// input, written as a report, JSON or the commands that write it again.
#pragma once

#include <memory>

#include "cli/command.h"
#include "cli/streams.h"

namespace quorvel::cli {

// `inputs` must outlive the command.
std::unique_ptr<Command> MakeDecodeCommand(const Inputs& inputs);

}  // namespace quorvel::cli
