// The timer page's command and its calculator's: the calculator's inputs
// as quorvel-gen takes them (the source by its caption, the TMB1 choice of
// the last timebase generation, the wanted frequency).
#pragma once

#include <memory>

#include "cli/command.h"

namespace quorvel::cli {

std::unique_ptr<Command> MakeReloadCommand();
std::unique_ptr<Command> MakeTimerCommand();

}  // namespace quorvel::cli
