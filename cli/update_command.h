// quorvel-gen update FILE COMMAND [OPTIONS] [-- COMMAND [OPTIONS]]...: the
// register statements of pages replaced in a firmware file, in place.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_line.h"
#include "generator/atomic_file.h"
#include "generator/settings.h"

namespace quorvel::cli {

// The file was not changed: every reason, one a line, exit status 1.
struct UpdateFailed {
    std::vector<std::string> reasons;
};

// One page command with its options applied ("timer", "--source",
// "4096Hz", ...); throws UsageError.
using PageReader = std::function<std::unique_ptr<Command>(std::span<const std::string> args)>;

// update's own options, for the synopsis of the command list.
std::vector<OptionDef> UpdateOptionDefs();
std::string UpdateSummary();
std::string UpdateOperands();
// "clock, timebase, timer, adc or interrupt".
std::string PageCommandNames();

struct UpdateOutput {
    std::string bytes;               // for standard output: the diff with --diff, the help, or nothing
    std::vector<std::string> notes;  // for standard error: what the user still has to do
};

// The options of the program's own that stand before "update".
struct BeforeUpdate {
    bool gbk = false;     // --gbk
    bool output = false;  // -o FILE
};

// Runs update with the arguments after its name. Throws UsageError for a
// bad command line and UpdateFailed when the file is not changed as asked.
UpdateOutput RunUpdate(std::span<const std::string> args, const PageReader& readPage, const WriteSeam& seam,
                       const BeforeUpdate& before = {});

}  // namespace quorvel::cli
