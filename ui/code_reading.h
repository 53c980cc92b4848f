// Code read back into the pages ("按代码设置页面"): what the code reader
// finds, and the box that says, in Chinese and in the order of the lines,
// what was set and what was not and why.
#pragma once

#include <optional>

#include <QString>

#include "generator/decode.h"

namespace quorvel::ui {

// A problem in Chinese, without its line and name: the words come from its
// kind, the values from the problem.
QString problemText(const Problem& problem);

struct CodeReading {
    DecodedPages pages;            // what the code sets
    std::optional<TimerId> timer;  // the timer the timer page shows: T0 unless only T1 was read
    QString report;                // the box's text
};

// Reads `code` over the pages' present state. Keeps only what the box shows
// (a bounded number of lines; the rest counted), whatever the code's size.
CodeReading readCode(const QString& code, const DecodeContext& context);

}  // namespace quorvel::ui
