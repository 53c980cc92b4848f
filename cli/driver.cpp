// quorvel-gen's run: the commands in the order of the help, the command
// line dispatched to them (several pages of one call, joined in the order of
// the notebook), the output encoded and written, and every failure turned
// into its exit status and message.
#include "cli/driver.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/decode_command.h"
#include "cli/decode_output.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/page_commands.h"
#include "cli/text.h"
#include "cli/timer_commands.h"
#include "cli/update_command.h"
#include "generator/format.h"
#include "generator/gbk.h"
#include "generator/version.h"

namespace quorvel::cli {
namespace {

// The code read cannot be set on the pages as it stands: exit 1 with every reason.
struct CodeRefused {
    std::vector<std::string> reasons;
};


// ---- a firmware file's lines in place ----

class UpdateCommand final : public Command {
public:
    explicit UpdateCommand(const Inputs& inputs) : Command(kUpdateCommand), inputs_(inputs)
    {
        options_ = UpdateOptionDefs();
    }

    std::string Summary() const override { return UpdateSummary(); }
    std::string Description() const override { return {}; }
    std::string OperandsSynopsis() const override { return UpdateOperands(); }
    Output Run() override { return {}; }

    // Its arguments hold the page commands' options among its own: it reads them itself.
    Output RunWith(std::span<const std::string> args, const WriteSeam& write, const BeforeUpdate& before);

private:
    const Inputs& inputs_;
};


// Every command, in the order of the help.
std::vector<std::unique_ptr<Command>> Commands(const Inputs& inputs)
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(MakeClockCommand());
    commands.push_back(MakeTimebaseCommand());
    commands.push_back(MakeReloadCommand());
    commands.push_back(MakeTimerCommand());
    commands.push_back(MakeAdcCommand());
    commands.push_back(MakeInterruptCommand());
    commands.push_back(MakeHeaderCommand());
    commands.push_back(MakeDecodeCommand(inputs));
    commands.push_back(std::make_unique<UpdateCommand>(inputs));
    return commands;
}

std::unique_ptr<Command> MakeCommand(std::string_view name, const Inputs& inputs)
{
    for (std::unique_ptr<Command>& command : Commands(inputs)) {
        if (command->Name() == name)
            return std::move(command);
    }
    return nullptr;
}

// One page command with its arguments' options applied.
std::unique_ptr<Command> PageCommandOf(std::span<const std::string> args, const Inputs& inputs)
{
    std::unique_ptr<Command> command = args.empty() ? nullptr : MakeCommand(args.front(), inputs);
    if (!command || !command->WrittenPage())
        throw UsageError{(args.empty() ? std::string("no page command given")
                                       : InQuotes(args.front()) + " is no page's command") +
                         " (the pages: " + PageCommandNames() + ")"};
    const std::span<const OptionDef> options = command->Options();
    const ParsedLine line = ParseLine(args.subspan(1), options, LineEnd::AtEnd);
    command->TakeOperands(line.positionals);
    ApplyOptions(line, options);
    return command;
}

Output UpdateCommand::RunWith(std::span<const std::string> args, const WriteSeam& write, const BeforeUpdate& before)
{
    try {
        UpdateOutput update = RunUpdate(
            args, [this](std::span<const std::string> page) { return PageCommandOf(page, inputs_); }, write, before);
        Output output{std::move(update.bytes), false};
        output.notes = std::move(update.notes);
        return output;
    } catch (const GenerationError& e) {
        throw UpdateFailed{{e.message}};
    }
}

// ---- a run ------------------------------------------------------------------

// One command of the line, with the options it reads (its own, --gbk, -o,
// --help and --version) and what was given to them.
struct Call {
    std::unique_ptr<Command> command;
    std::vector<OptionDef> options;
    ParsedLine line;

    const OptionDef& GbkGiven() const { return options[options.size() - 4]; }
    const OptionDef& OutputGiven() const { return options[options.size() - 3]; }
    const OptionDef& HelpGiven() const { return options[options.size() - 2]; }
    const OptionDef& VersionGiven() const { return options.back(); }
};

// Reads the arguments of `command` up to the end or, for a page, up to the
// separator before the next page.
Call ReadCall(std::unique_ptr<Command> command, std::span<const std::string> args)
{
    Call call{std::move(command), {}, {}};
    call.options.assign(call.command->Options().begin(), call.command->Options().end());
    call.options.push_back(GbkOption());
    call.options.push_back(OutputOption());
    call.options.push_back(HelpOption());
    call.options.push_back(VersionOption());
    try {
        call.line = ParseLine(args, call.options, call.command->WrittenPage() ? LineEnd::AtSeparator : LineEnd::AtEnd);
    } catch (const UsageError& e) {
        throw CommandUsageError{call.command->Name(), e.message};
    }
    return call;
}

struct Outcome {
    Output output;
    bool gbk = false;
    std::optional<std::string_view> file;  // -o FILE; none: standard output
};

// The last value given to `option` on `line`, if any.
void TakeLast(const ParsedLine& line, const OptionDef& option, std::optional<std::string_view>& value)
{
    for (const GivenOption& given : line.given) {
        if (given.option == &option)
            value = given.value;
    }
}

Outcome Run(const std::vector<std::string>& args, const Inputs& inputs, const WriteSeam& write)
{
    const std::array<OptionDef, 4> mainOptions = {HelpOption(), VersionOption(), GbkOption(), OutputOption()};
    const auto& [helpOption, versionOption, gbkOption, outputOption] = mainOptions;
    ParsedLine before;  // what stands before the command, and the command
    try {
        before = ParseLine(args, mainOptions, LineEnd::AtPositional);
    } catch (UsageError& e) {
        if (e.unknownOption)
            e.message += "; only " + Dashed(gbkOption.name) + ", " + Dashed(outputOption.name) + ", " +
                         Dashed(helpOption.name) + " and " + Dashed(versionOption.name) + " stand before the command";
        throw;
    }
    bool gbk = before.Has(gbkOption);
    if (before.Has(versionOption))
        return {{Str(kProductLine) + '\n'}, gbk, std::nullopt};
    if (before.positionals.empty()) {
        if (before.Has(helpOption))
            return {{MainHelp(mainOptions, Commands(inputs))}, gbk, std::nullopt};
        throw UsageError{"no command given"};
    }

    const std::string_view name = before.positionals.front();
    std::unique_ptr<Command> command = MakeCommand(name, inputs);
    if (!command)
        throw UsageError{"unknown command " + InQuotes(name)};
    if (auto* update = dynamic_cast<UpdateCommand*>(command.get())) {
        std::optional<std::string_view> file;
        TakeLast(before, outputOption, file);
        try {
            return {update->RunWith(std::span(args).subspan(before.end), write, {gbk, file.has_value()}), gbk, file};
        } catch (const UsageError& e) {
            throw CommandUsageError{update->Name(), e.message};
        }
    }
    // The pages of one call, each up to the separator before the next.
    std::vector<Call> calls;
    for (std::size_t at = before.end;;) {
        const Call& call = calls.emplace_back(ReadCall(std::move(command), std::span(args).subspan(at)));
        at += call.line.end;
        if (!call.line.separated)
            break;
        if (at == args.size()) {
            throw CommandUsageError{call.command->Name(), "nothing after " + InQuotes(kPageSeparator) +
                                                              ": the command of a page must follow it (" +
                                                              PageCommandNames() + ")"};
        }
        command = MakeCommand(args[at], inputs);
        if (!command || !command->WrittenPage()) {
            throw CommandUsageError{call.command->Name(), InQuotes(args[at]) + " after " + InQuotes(kPageSeparator) +
                                                              " is not the command of a page (" + PageCommandNames() +
                                                              ")"};
        }
        ++at;
    }

    std::optional<std::string_view> file;
    TakeLast(before, outputOption, file);
    for (const Call& call : calls) {
        if (call.line.Has(call.VersionGiven()))
            return {{Str(kProductLine) + '\n'}, gbk, std::nullopt};
    }
    for (const Call& call : calls) {
        if (before.Has(helpOption) || call.line.Has(call.HelpGiven()))
            return {{CommandHelp(*call.command, call.options)}, gbk, std::nullopt};  // help goes to standard output
        gbk = gbk || call.line.Has(call.GbkGiven());
        TakeLast(call.line, call.OutputGiven(), file);
    }
    if (file == kStandardOutputOperand)
        file.reset();
    const auto eachCall = [&calls](const auto& step) {
        for (Call& call : calls) {
            try {
                step(*call.command, call.line, call.options);
            } catch (const UsageError& e) {
                throw CommandUsageError{call.command->Name(), e.message};
            }
        }
    };
    // The pages share what the window's pages share: a timer page takes the
    // clock page's PLL, and what the last timebase page given stored (the
    // pages are generated in the order of the notebook, as in the window).
    Shared shared;
    eachCall([&](Command& page, const ParsedLine& line, std::span<const OptionDef> options) {
        page.TakeOperands(line.positionals);
        ApplyOptions(line, options);
        if (gbk)
            page.CheckGbk();
        page.Share(shared);
    });
    std::vector<std::pair<std::optional<PageId>, Output>> outputs;
    eachCall([&](Command& page, const ParsedLine&, std::span<const OptionDef>) {
        page.TakeShared(shared);
        outputs.emplace_back(page.WrittenPage(), page.Run());
    });
    if (outputs.size() == 1)
        return {std::move(outputs.front().second), gbk, file};
    // Only pages are joined: their code in the order of the notebook, a page
    // given twice (the timer for T0 and for T1) in the order given.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const auto& a, const auto& b) { return *a.first < *b.first; });
    Output joined;
    for (const auto& [page, output] : outputs)
        joined.bytes += output.bytes;
    return {std::move(joined), gbk, file};
}

std::string Encode(Outcome outcome)
{
    if (!outcome.gbk || !outcome.output.utf8Text)
        return std::move(outcome.output.bytes);
    auto gbk = Utf8ToGbk(outcome.output.bytes);
    if (const GbkError* error = std::get_if<GbkError>(&gbk)) {
        throw GenerationError{*error == GbkError::NoConverter ? "the system offers no GBK conversion"
                                                               : "the output holds characters that GBK cannot encode"};
    }
    return std::move(std::get<std::string>(gbk));
}

std::string UsageMessage(std::string_view command, std::string_view message)
{
    std::string program = Str(kProgram);
    if (!command.empty())
        program += ' ' + Str(command);
    return program + ": " + Printable(message) + "\nTry \"" + program + ' ' + Dashed(kHelpOption) + "\".\n";
}

}  // namespace

int RunDriver(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    return RunDriver(args, SystemInputs(), out, err, SystemOutputs());
}

int RunDriver(const std::vector<std::string>& args, const Inputs& inputs, std::string& out, std::string& err,
              const Outputs& outputs, const WriteSeam& write)
{
    out.clear();
    err.clear();
    try {
        Outcome outcome = Run(args, inputs, write);
        if (outcome.output.decoded) {
            // Straight to standard output where it goes there as it is; otherwise held.
            const bool streamed = !outcome.file && !outcome.gbk && outputs.standardOutput;
            std::string held;
            const OutputWriter hold = [&held](std::string_view piece) {
                held += piece;
                return true;
            };
            DecodeOutput decoded = outcome.output.decoded(streamed ? outputs.standardOutput : hold);
            if (decoded.NothingRead())
                throw CodeRefused{std::move(decoded.reasons)};
            if (decoded.writeFailed)
                throw GenerationError{Str(kCannotWriteOutput) + ": " + std::strerror(errno)};
            outcome.output.bytes = std::move(held);
            outcome.output.notRead = std::move(decoded.reasons);
        }
        const std::optional<std::string_view> file = outcome.file;
        const std::vector<std::string> notRead = std::move(outcome.output.notRead);
        const std::vector<std::string> notes = std::move(outcome.output.notes);
        out = Encode(std::move(outcome));
        if (file) {
            const std::string path = Str(*file);
            const std::optional<std::string> failure =
                outputs.file ? outputs.file(path, out) : std::optional<std::string>("no file is written here");
            if (failure)
                throw GenerationError{"cannot write " + InQuotes(path) + ": " + *failure};
            out.clear();
        }
        for (const std::string& reason : notRead)
            err += Str(kProgram) + ": " + Printable(reason) + '\n';
        for (const std::string& note : notes)
            err += Str(kProgram) + ": " + Printable(note) + '\n';
        return notRead.empty() ? kExitSuccess : kExitPartlyRead;
    } catch (const UsageError& e) {
        err = UsageMessage({}, e.message);
        return kExitUsage;
    } catch (const CommandUsageError& e) {
        err = UsageMessage(e.command, e.message);
        return kExitUsage;
    } catch (const GenerationError& e) {
        err = Str(kProgram) + ": " + Printable(e.message) + '\n';
    } catch (const CodeRefused& e) {
        for (const std::string& reason : e.reasons)
            err += Str(kProgram) + ": " + Printable(reason) + '\n';
    } catch (const UpdateFailed& e) {
        for (const std::string& reason : e.reasons)
            err += Str(kProgram) + ": " + Printable(reason) + '\n';
    } catch (const std::bad_alloc&) {
        err = Str(kProgram) + ": out of memory\n";
    } catch (const std::exception& e) {
        err = Str(kProgram) + ": " + Printable(e.what()) + '\n';
    }
    out.clear();
    return kExitGenerationFailed;
}

}  // namespace quorvel::cli
