// The lines that differ between two texts, as the window's question before
// a write-back lists them and as a unified diff (`diff -u`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A changed stretch of lines: old lines [oldFirst, oldFirst + oldLines.size())
// become newLines (1-based numbers; the lines without their breaks).
struct LineChange {
    std::int64_t oldFirst = 0;
    std::int64_t newFirst = 0;
    std::vector<std::string> oldLines;
    std::vector<std::string> newLines;
};

// The lines that differ between two texts, in order.
std::vector<LineChange> ChangedLines(std::string_view oldText, std::string_view newText);

// A unified diff of the two texts (three lines of context), headed by
// `name` on both sides, each line with its own break as in the file, as
// `diff -u` writes it; empty when they are the same.
std::string UnifiedDiff(std::string_view oldText, std::string_view newText, std::string_view name);

}  // namespace quorvel
