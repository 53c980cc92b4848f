/*
 * Implements the command that reads register code and reports it, as text, JSON or commands.
 * Operands and options only fill in file_ and form_; Run then reads the input and returns an
 * Output whose callback does the decoding when the caller writes it. The calls must keep the order
 * set by Command: operands, options, CheckGbk, Run. A failed read is thrown from Run, before any
 * decoding.
 */
#include "cli/decode_command.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_options.h"
#include "cli/options.h"

namespace quorvel::cli {
namespace {

// Taken from the register table, so the help text follows any change to it.
std::string RegisterList()
{
    std::vector<std::string> names;
    for (const RegisterInfo& info : kRegisters)
        names.push_back(Str(info.name));
    return Join(names, ", ");
}

class DecodeCommand final : public Command {
public:
    explicit DecodeCommand(const Inputs& inputs) : Command(kDecodeCommand), inputs_(inputs)
    {
        OptionDef json = FixedHelpOption(kJsonOption, '\0',
                                         "Write the same as JSON, for tools (UTF-8; the manual page gives the "
                                         "schema).");
        // The callbacks hold `this`, which stays valid because a Command cannot be copied.
        json.apply = [this](std::string_view) { Choose(Form::Json); };
        OptionDef commands{kCommandsOption};
        commands.help = [] {
            return "Write one " + Str(kProgram) +
                   " command for each page found, one a line, its arguments quoted for a POSIX shell. For code "
                   "that Quorvel wrote they write it again byte for byte: with " +
                   Dashed(kGbkOption) + " when it was GBK, with " + Dashed(kNoCommentsOption) +
                   " when it had no comments, and with " + Dashed(timer::kReloadOption) +
                   " where a reload line's comment names a frequency that does not give its value.";
        };
        commands.apply = [this](std::string_view) { Choose(Form::Commands); };
        options_ = {json, commands};
    }

    std::string Summary() const override { return "reads register code back: what it sets on the pages"; }
    std::string Description() const override
    {
        return "Reads C code from " + Str(kFileOperand) + ", or from standard input when " + Str(kFileOperand) +
               " is " + Str(kStandardInputOperand) +
               " or not given, UTF-8 or GBK, CR LF or LF. It finds every assignment of an integer literal or a "
               "constant expression of literals to a register the pages write (" +
               RegisterList() +
               ") and reports what each sets on its page, in the page's own terms; code under #if 0 is listed, "
               "not read, and a register assigned more than once takes its last assignment. What cannot be read "
               "(a macro, a compound assignment, a value no page writes) is named on standard error, one reason a "
               "line and kind; the exit status is then 3, or 1 with nothing on standard output when nothing "
               "could be read.";
    }
    std::string OperandsSynopsis() const override
    {
        return "[" + Str(kFileOperand) + "|" + Str(kStandardInputOperand) + "]";
    }

    void TakeOperands(std::span<const std::string_view> operands) override
    {
        // One operand at most; the message names the second, the first that is too many.
        if (operands.size() > 1)
            throw UsageError{"unexpected argument " + InQuotes(operands[1]) + " after the file to read"};
        // The standard input operand leaves file_ empty, just as giving no operand does.
        if (!operands.empty() && operands.front() != kStandardInputOperand)
            file_ = Str(operands.front());
    }

    void CheckGbk() const override
    {
        // form_ is settled only once the options have been applied, so this test cannot be made
        // earlier. The report is the one form that may be re-encoded.
        if (form_ != Form::Report) {
            throw UsageError{Dashed(form_ == Form::Json ? kJsonOption : kCommandsOption) + " writes UTF-8 only; " +
                             Dashed(kGbkOption) + " is for the report"};
        }
    }

    Output Run() override
    {
        const ReadResult read = file_ ? inputs_.file(*file_) : inputs_.standardInput();
        if (const ReadFailure* failure = std::get_if<ReadFailure>(&read)) {
            throw GenerationError{"cannot read " + (file_ ? InQuotes(*file_) : std::string("standard input")) + ": " +
                                  failure->reason};
        }
        // The text stays with the output until it is written.
        auto text = std::make_shared<std::string>(std::move(std::get<std::string>(read)));
        Output output;
        // The callback may run after this command is gone: it shares ownership of the text and has
        // its own copy of the form, so it needs nothing from `this`. A std::function must be
        // copyable, and with the shared pointer its copies use one text.
        output.decoded = [text, form = form_](const OutputWriter& write) { return WriteDecoded(*text, form, write); };
        return output;
    }

private:
    using Form = DecodeForm;

    // Giving the same option twice is accepted. After --json, --commands finds form_ at Json,
    // neither Report nor its own form, and is refused; the reverse order fails the same way.
    void Choose(Form form)
    {
        if (form_ != Form::Report && form_ != form)
            throw UsageError{Dashed(kJsonOption) + " and " + Dashed(kCommandsOption) + " exclude each other"};
        form_ = form;
    }

    // Not owned: the inputs must outlive the command, as Run calls them.
    const Inputs& inputs_;
    // Empty means standard input.
    std::optional<std::string> file_;
    Form form_ = Form::Report;
};

}  // namespace

std::unique_ptr<Command> MakeDecodeCommand(const Inputs& inputs) { return std::make_unique<DecodeCommand>(inputs); }

}  // namespace quorvel::cli
