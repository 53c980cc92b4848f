// What atomic_file_posix.cpp and atomic_file_win32.cpp share: the names of
// the temporaries, and the faults a test asks of a step.
#pragma once

#include <string>
#include <string_view>

#include "generator/atomic_file.h"

namespace quorvel::atomic_file {

// The temporaries of the file `name` are ".NAME.quorvel-" and this many
// letters or digits.
inline constexpr std::size_t kRandomLength = 6;
std::string TemporaryPrefix(std::string_view name);
// `prefix` and kRandomLength random letters or digits.
std::string RandomName(std::string_view prefix);
// Whether `candidate` is a name of `prefix`'s temporaries.
bool IsTemporaryOf(std::string_view candidate, std::string_view prefix);

// Whether the test asked for `step` to fail; sets errno as the system would.
bool Injected(const WriteSeam& seam, FileStep step);

}  // namespace quorvel::atomic_file
