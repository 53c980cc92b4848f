// What quorvel tells before, or instead of, its window: --help and --version
// on standard output, a usage error on standard error. A Windows program of
// the window subsystem that Explorer starts (two files dropped on it) has
// no standard streams: there the text is shown in a message box instead,
// where it would otherwise be lost (say_posix.cpp, say_win32.cpp).
#pragma once

#include <string_view>

namespace quorvel::app {

enum class Stream { Output, Error };

// `utf8` written whole to `stream`, or shown; false when the write failed.
bool Say(std::string_view utf8, Stream stream);

}  // namespace quorvel::app
