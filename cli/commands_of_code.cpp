/*
 * Rebuilds, from settings read back out of code, the command lines that would generate that code
 * again. PageCommands gives each page found to one CommandWriter, which collects the arguments,
 * quotes them for a shell and returns the line with the position where the page's assignments
 * begin; the lines are then sorted by that position. The writer's members are scratch space for
 * one page: Line resets the arguments, and Begin resets the position and the comment flag, so
 * Begin must run before either is used.
 */
#include "cli/commands_of_code.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/options.h"
#include "cli/reload_output.h"
#include "cli/text.h"
#include "generator/code_area.h"
#include "generator/errors.h"
#include "generator/format.h"
#include "generator/generators.h"

namespace quorvel::cli {
namespace {

bool IsPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// The cast matters where char is signed: a byte from 0x80 up would be negative, pass the test for
// less than 0x20 and be taken for a control character.
bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

class CommandWriter {
public:
    CommandWriter(InputEncoding encoding, const CommandFacts& facts) : encoding_(encoding), facts_(facts) {}

    // A page's command, and where its first line stands among the assignments.
    std::pair<std::uint64_t, std::string> Line(const PageSettings& page)
    {
        // --gbk goes before the page's command name, which Begin adds; the page's own options
        // follow it.
        args_ = {Str(kProgram)};
        if (encoding_ == InputEncoding::Gbk)
            Flag(kGbkOption);
        std::visit([this](const auto& record) { Add(record); }, page);

        StringCodeArea withComments;
        StringCodeArea without;
        Generate(page, true, withComments);
        Generate(page, false, without);
        // Only a page whose lines can carry comments has the option.
        if (withComments.Text() != without.Text() && !commented_)
            Flag(kNoCommentsOption);

        std::vector<std::string> words;
        for (const std::string& arg : args_)
            words.push_back(ShellWord(arg));
        return {first_, Join(words, " ")};
    }

private:
    void Flag(std::string_view name) { args_.push_back(Dashed(name)); }
    void Value(std::string_view name, std::string value)
    {
        Flag(name);
        args_.push_back(std::move(value));
    }

    // The page's command; where the lines of `registers` start and whether they had comments.
    void Begin(PageId id, std::span<const Register> registers)
    {
        args_.push_back(Str(kPages[static_cast<std::size_t>(id)].command));
        commented_ = false;
        // Stays at the maximum if none of the registers was assigned, which sorts the page last.
        first_ = std::numeric_limits<std::uint64_t>::max();
        for (const Register reg : registers) {
            const auto r = static_cast<std::size_t>(reg);
            // 0 means not assigned and must not win the minimum: positions 0, 5 and 3 give 3.
            if (facts_.first[r] != 0)
                first_ = std::min(first_, facts_.first[r]);
            commented_ = commented_ || facts_.commented[r];
        }
    }

    // Every setting not at its default: a flag, or the option with the choice.
    template <class Record, std::size_t N>
    void Settings(const Record& record, const std::array<Field<Record>, N>& fields)
    {
        for (const Field<Record>& field : fields) {
            const Setting& setting = *field.setting;
            const int choice = field.Get(record);
            // A setting without an option name cannot be put on a command line, and a default need
            // not be.
            if (setting.option.name.empty() || choice == setting.defaultChoice)
                continue;
            if (setting.option.flagChoice >= 0)
                Flag(setting.option.name);
            else
                Value(setting.option.name, ChoiceArgument(setting, choice));
        }
    }

    void Add(const ClockSettings& s)
    {
        Begin(PageId::Clock, PageRegisters(PageId::Clock));
        Settings(s, kClockFields);
    }
    void Add(const TimebaseSettings& s)
    {
        Begin(PageId::Timebase, PageRegisters(PageId::Timebase));
        Settings(s, kTimebaseFields);
    }
    void Add(const AdcSettings& s)
    {
        Begin(PageId::Adc, PageRegisters(PageId::Adc));
        Settings(s, kAdcFields);
    }
    void Add(const InterruptSettings& s)
    {
        Begin(PageId::Interrupt, PageRegisters(PageId::Interrupt));
        std::vector<std::string> captions;
        // The option takes one value, so the captions are joined by commas without blanks.
        for (const interrupt::Source& source : interrupt::kSources) {
            if (s.enabled[static_cast<std::size_t>(source.bit)])
                captions.push_back(Str(source.caption));
        }
        if (!captions.empty())
            Value(interrupt::kEnableOption, Join(captions, ","));
    }

    void Add(const TimerSettings& s)
    {
        const TimerId t = s.timer;
        // The registers of this timer alone: the other one is a page of its own.
        const std::array<Register, 3> registers = {timer::ControlRegister(t), timer::ReloadRegister(t),
                                                   timer::PwmRegister(t)};
        Begin(PageId::Timer, registers);
        const int timerChoice = timer::ChoiceOfTimer(t);
        if (timerChoice != timer::kTimer.defaultChoice)
            Value(timer::kTimer.option.name, ChoiceArgument(timer::kTimer, timerChoice));
        // The stopped source is left out, as the timer's default is above.
        if (s.source != timer::StopIndex(t))
            Value(timer::kSourceOption, Str(timer::SourceAt(t, s.source).caption));
        if (s.reload)
            AddReload(t, *s.reload);
        if (s.pwmWanted)
            Value(timer::kPwmOption, s.pwmText);
    }

    // The calculator where the comment's frequency gives the value, else the value itself.
    void AddReload(TimerId t, const ComputedReload& reload)
    {
        for (auto& [option, value] : ReloadArguments(facts_.takenReload[static_cast<std::size_t>(t)], reload))
            Value(option, std::move(value));
    }

    InputEncoding encoding_;
    // Held by reference: the facts must outlive the writer.
    const CommandFacts& facts_;
    std::vector<std::string> args_;
    std::uint64_t first_ = 0;
    bool commented_ = false;
};

}  // namespace

std::string PageCommands(InputEncoding encoding, const DecodedPages& pages, const CommandFacts& facts)
{
    CommandWriter writer(encoding, facts);
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    for (const PageSettings& page : PagesFound(pages))
        lines.push_back(writer.Line(page));
    // Stable, so pages with equal positions keep the order PagesFound gave them.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& line : lines)
        text += line.second + '\n';
    return text;
}

// Uses the simplest of three forms that keeps the word intact: bare, in single quotes, or in
// $'...' when it holds a control character. Bytes from 0x80 up are not plain, so they are quoted
// but pass through unchanged.
std::string ShellWord(std::string_view word)
{
    // An empty word is not let through bare, where the shell would drop it; it falls to the next
    // form and becomes ''.
    if (!word.empty() && std::all_of(word.begin(), word.end(), IsPlain))
        return Str(word);
    if (std::none_of(word.begin(), word.end(), IsControl)) {
        std::string quoted = "'";
        // A single quote cannot be escaped inside single quotes, so the string is closed, an
        // escaped quote added and the string reopened: it's becomes 'it'\''s'.
        for (const char c : word)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (const char c : word) {
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (IsControl(c)) {
            const auto byte = static_cast<unsigned char>(c);
            quoted += '\\';
            // Three octal digits, even for small values, so that a digit following in the word is
            // not read as part of the escape. A line feed, 10, gives 0, 1 and 2: \012.
            quoted += static_cast<char>('0' + (byte >> 6));
            quoted += static_cast<char>('0' + ((byte >> 3) & 7));
            quoted += static_cast<char>('0' + (byte & 7));
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}


}  // namespace quorvel::cli
