// The commands that write the code of a page whose options are all its
// settings (the clock, the timebase, the ADC), the interrupt page's, and
// the header's.
#pragma once

#include <memory>

#include "cli/command.h"

namespace quorvel::cli {

std::unique_ptr<Command> MakeClockCommand();
std::unique_ptr<Command> MakeTimebaseCommand();
std::unique_ptr<Command> MakeAdcCommand();
std::unique_ptr<Command> MakeInterruptCommand();
std::unique_ptr<Command> MakeHeaderCommand();

}  // namespace quorvel::cli
