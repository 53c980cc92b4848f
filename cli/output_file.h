// quorvel-gen's output written to a file it is given (-o FILE): whole or not
// at all, so that a build rule that fails leaves no empty or truncated target
// that make would then take as up to date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

// Writes `bytes` as the file `path` (or, where `path` is a symbolic link, as
// the file it points to). The bytes go to a temporary file beside it, `path`
// and ".XXXXXX", which is flushed to the disk and then renamed over `path`:
// a reader sees the old file or the new one, never a part. A new file gets
// the mode a newly created one gets; a replaced one keeps its mode and,
// where this process may give it, its owner.
//
// On failure `path` is as it was (absent, or the old file untouched), the
// temporary file is removed, and the reason is returned as the C library
// words it. Only a kill between the temporary file's creation and its
// rename leaves it behind, beside an untouched `path`.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes);

// The steps of WriteWholeFile, for tests that make one of them fail as the
// system would.
enum class WriteStep { Create, Write, Sync, Rename };
void FailWriteStepForTesting(std::optional<WriteStep> step, int error);

}  // namespace quorvel::cli
