// A quorvel-gen command: its name, options and help, and what it writes
// when it succeeds; and how a command says it failed.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/decode_output.h"
#include "cli/shared_choices.h"
#include "cli/text.h"
#include "generator/code_area.h"
#include "generator/page_model.h"
#include "generator/settings.h"

namespace quorvel::cli {

// A bad command line after the command's name: its usage message names the command.
struct CommandUsageError {
    std::string_view command;
    std::string message;
};

// The generator or the calculator refused: exit 1 with the system's own message.
struct GenerationError {
    std::string message;
};

// What a command writes to standard output when it succeeds.
struct Output {
    std::string bytes;
    bool utf8Text = true;  // re-encoded by --gbk; false: bytes that go out as they are
    // Code read in part: why the rest was not (the bytes are the part read).
    std::vector<std::string> notRead = {};
    // Said on standard error, the run a success all the same.
    std::vector<std::string> notes = {};
    // Code read back: written piece by piece by this, instead of `bytes`.
    std::function<DecodeOutput(const OutputWriter& write)> decoded = {};
};

// A page's code as a file holds it: `>>` and the pages of one call join it to more.
inline Output CodeOutput(const StringCodeArea& area) { return {AsCodeFile(area.Text())}; }

class Command {
public:
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    std::string_view Name() const { return name_; }
    // The notebook page the command writes; none for the commands that write no page's code.
    std::optional<PageId> WrittenPage() const { return page_; }
    std::span<const OptionDef> Options() const { return options_; }
    virtual std::string Summary() const = 0;      // one line of the command list
    virtual std::string Description() const = 0;  // the paragraph of the command's help
    // What stands after the name in the synopsis; empty: no operands.
    virtual std::string OperandsSynopsis() const { return {}; }
    // Takes the arguments that are no options, before the options are applied.
    virtual void TakeOperands(std::span<const std::string_view> operands)
    {
        if (!operands.empty())
            throw UsageError{"unexpected argument " + InQuotes(operands.front())};
    }
    // Refuses --gbk where the output must stay UTF-8; called once the options are applied.
    virtual void CheckGbk() const {}
    // What this command's page gives the other pages, once its options are
    // applied: its choices, and the TMB1 choice its generation stores for
    // the timer page's "Timebase" source. Nothing for the other commands.
    virtual void Share(Shared&) const {}
    // Takes what the other pages of the call, or the file updated, give
    // (`Share`): the timer page's calculator runs with their PLL and TMB1.
    // Throws UsageError where its own options say otherwise.
    virtual void TakeShared(const Shared&) {}
    // Generates, once every given option has been applied.
    virtual Output Run() = 0;
    // A page's command: the settings record its options give, for update.
    virtual std::optional<PageSettings> PageRecord() { return std::nullopt; }

    // The name and, where it has them, the operands: what the synopsis starts with.
    std::string SynopsisName() const
    {
        const std::string operands = OperandsSynopsis();
        return Str(name_) + (operands.empty() ? std::string() : ' ' + operands);
    }

protected:
    explicit Command(std::string_view name) : name_(name) {}
    explicit Command(PageId page) : name_(PageOf(page).command), page_(page) {}

    std::vector<OptionDef> options_;

private:
    static const Page& PageOf(PageId id) { return kPages[static_cast<std::size_t>(id)]; }

    std::string_view name_;
    std::optional<PageId> page_;
};

}  // namespace quorvel::cli
