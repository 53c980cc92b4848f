// quorvel's own command-line options. --help and --version print and end the
// program before Qt starts, so they need no display and open no window;
// every other argument is left to Qt (-style NAME, -platform NAME, ...).
#pragma once

#include <optional>
#include <string>

namespace quorvel::app {

// What to print on standard output, and the exit status, when the arguments
// ask for it; nothing when the window is to start.
struct EarlyExit {
    std::string text;
    int status = 0;
};

std::optional<EarlyExit> OwnOptions(int argc, const char* const* argv);

}  // namespace quorvel::app
