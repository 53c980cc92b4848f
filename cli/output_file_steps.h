// What output_file_posix.cpp and output_file_win32.cpp share: the failure a
// test asks of one step of WriteWholeFile (FailWriteStepForTesting).
#pragma once

#include <string>

#include "cli/output_file.h"

namespace quorvel::cli {

// Whether the test asked for `step` to fail; sets errno as the system would.
bool Injected(WriteStep step);

// errno as the C library words it.
std::string Reason();

}  // namespace quorvel::cli
