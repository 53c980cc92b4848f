#include "cli/driver.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/decode_output.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/system.h"
#include "cli/text.h"
#include "cli/update_command.h"
#include "generator/code_area.h"
#include "generator/errors.h"
#include "generator/format.h"
#include "generator/gbk.h"
#include "generator/generators.h"
#include "generator/page_model.h"
#include "generator/reload.h"
#include "generator/settings.h"
#include "generator/version.h"
#include "header/header_lines.h"

namespace quorvel::cli {
namespace {

constexpr std::string_view kTextValue = "TEXT";
constexpr std::string_view kCaptionValue = "CAPTION";
constexpr std::string_view kReloadValue = "VALUE";
constexpr std::string_view kFileOperand = "FILE";
// Wanted frequencies are read the same way whatever the locale.
constexpr char kDecimalSeparator = '.';

// A bad command line after the command's name: its usage message names the command.
struct CommandUsageError {
    std::string_view command;
    std::string message;
};

// The generator or the calculator refused: exit 1 with the system's own message.
struct GenerationError {
    std::string message;
};

// The code read cannot be set on the pages as it stands: exit 1 with every reason.
struct CodeRefused {
    std::vector<std::string> reasons;
};



// ---- the choices of a setting, as the command line names them ---------------

// "0 24.576MHz, 1 20.48MHz", "2 "2mA@VDD = 3V", 3 ...", "T0, T1".
std::string ChoiceList(const Setting& setting)
{
    std::vector<std::string> items;
    for (int c = 0; c < setting.ChoiceCount(); ++c) {
        const std::string name = ChoiceName(setting, c);
        const std::string_view caption = setting.choices[static_cast<std::size_t>(c)].caption;
        if (caption.empty() || caption == name)
            items.push_back(name);
        else
            items.push_back(name + ' ' + (caption.find(' ') != std::string_view::npos ? InQuotes(caption) : Str(caption)));
    }
    return Join(items, ", ");
}

std::string ChoiceHelp(const Setting& setting)
{
    static constexpr std::array<std::string_view, 3> kBy = {" by index or caption", " by value or caption", ""};
    return Str(setting.option.help) + Str(kBy[static_cast<std::size_t>(NamingOf(setting))]) + ": " +
           ChoiceList(setting) + ". Default " + ChoiceName(setting, setting.defaultChoice) + ".";
}

int ChoiceOf(const Setting& setting, std::string_view text)
{
    if (const auto c = ChoiceNamed(setting, text))
        return *c;
    static constexpr std::array<std::string_view, 3> kRefusal = {
        " is neither an index nor a caption of: ", " is neither a value nor a caption of: ", " is not one of: "};
    throw UsageError{Dashed(setting.option.name) + ": " + InQuotes(text) +
                     Str(kRefusal[static_cast<std::size_t>(NamingOf(setting))]) + ChoiceList(setting)};
}

// The option that sets `setting`: a flag choosing its flag choice, or a value
// naming a choice. `set` stores the choice.
OptionDef SettingOption(const Setting& setting, std::function<void(int)> set)
{
    OptionDef option{setting.option.name};
    if (setting.option.flagChoice >= 0) {
        option.help = [&setting] { return Str(setting.option.help); };
        option.apply = [set, c = setting.option.flagChoice](std::string_view) { set(c); };
    } else {
        option.valueName = setting.option.valueName;
        option.help = [&setting] { return ChoiceHelp(setting); };
        option.apply = [set, &setting](std::string_view value) { set(ChoiceOf(setting, value)); };
    }
    return option;
}

OptionDef FixedHelpOption(std::string_view name, char shortName, std::string_view help)
{
    return {name, shortName, {}, [help] { return Str(help); }};
}
OptionDef HelpOption() { return FixedHelpOption(kHelpOption, 'h', "Show this help."); }
OptionDef VersionOption() { return FixedHelpOption(kVersionOption, 'v', "Show the version."); }
OptionDef GbkOption() { return FixedHelpOption(kGbkOption, '\0', "Write standard output in GBK instead of UTF-8."); }
OptionDef OutputOption()
{
    return {kOutputOption, kOutputShortOption, kFileOperand, [] {
                return "Write the output to " + Str(kFileOperand) + " instead of standard output (" +
                       Str(kStandardOutputOperand) +
                       ": standard output), whole or not at all: after a failure no new file is left and an old one "
                       "is as it was.";
            }};
}

OptionDef NoCommentsOption(bool& showComments)
{
    OptionDef option = FixedHelpOption(kNoCommentsOption, '\0', "Leave out the comments.");
    option.apply = [&showComments](std::string_view) { showComments = false; };
    return option;
}

// "OSC_Unit", "AD_Ctrl, ADMUX_Ctrl and DA_Ctrl".
std::string RegisterNames(PageId page, std::string_view lastSeparator)
{
    std::vector<std::string> names;
    for (const Register reg : PageRegisters(page))
        names.push_back(Str(Info(reg).name));
    return Join(names, ", ", lastSeparator);
}

// ---- commands ---------------------------------------------------------------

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
Output CodeOutput(const StringCodeArea& area) { return {AsCodeFile(area.Text())}; }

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
    // The TMB1 choice this command's generation stores for the timer page's
    // "Timebase" source, once its options are applied; none: it stores none.
    virtual std::optional<int> StoredTmb1() const { return std::nullopt; }
    // Takes the TMB1 choice that a timebase page of the same call, generated
    // before it, stored: what its "Timebase" source then runs at. Throws
    // UsageError where its own options say otherwise.
    virtual void TakeStoredTmb1(int) {}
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

// A page whose every option is a setting of the model, bound to the record
// field that holds it.
template <class Record, std::size_t N>
class PageCommand : public Command {
public:
    PageCommand(PageId page, const std::array<Field<Record>, N>& fields, bool comments, std::string_view title,
                std::string_view remark = {})
        : Command(page), page_(page), title_(title), remark_(remark)
    {
        for (const Field<Record>& field : fields) {
            if (!field.setting->option.name.empty())
                options_.push_back(SettingOption(*field.setting, [this, &field](int c) { field.Set(record_, c); }));
        }
        if (comments)
            options_.push_back(NoCommentsOption(showComments_));
    }

    std::string Summary() const override { return Str(title_) + ": " + RegisterNames(page_, ", "); }

    std::string Description() const override
    {
        const bool several = PageRegisters(page_).size() > 1;
        return "Writes the " + RegisterNames(page_, " and ") + (several ? " statements" : " statement") + " of " +
               Str(title_) + "." + (remark_.empty() ? std::string() : ' ' + Str(remark_));
    }

    std::optional<int> StoredTmb1() const override
    {
        if constexpr (std::is_same_v<Record, TimebaseSettings>)
            return record_.tmb1;
        return std::nullopt;
    }

    Output Run() override
    {
        Check(record_);
        StringCodeArea area;
        if (const std::optional<Error> error = Generate(record_, showComments_, area))
            throw GenerationError{error->message};
        return CodeOutput(area);
    }

    std::optional<PageSettings> PageRecord() override
    {
        Check(record_);
        return record_;
    }

protected:
    // Refuses a combination the page would not allow.
    virtual void Check(const Record&) const {}

private:
    PageId page_;
    std::string_view title_;
    std::string_view remark_;
    Record record_;
    bool showComments_ = true;
};

class ClockCommand final : public PageCommand<ClockSettings, kClockFields.size()> {
public:
    ClockCommand() : PageCommand(PageId::Clock, kClockFields, true, "the system clock page") {}

private:
    // The page offers "睡眠时时钟仍工作" only for "停止（睡眠状态）" and checks it on
    // every change of CPU clock, so a cleared box needs that CPU clock.
    void Check(const ClockSettings& s) const override
    {
        if (!s.clockRunsInSleep && !s.SleepOptionOffered()) {
            throw UsageError{Dashed(clock::kSleepRuns.option.name) + " needs " +
                             Dashed(clock::kCpuClock.option.name) + ' ' +
                             ChoiceName(clock::kCpuClock, clock::kSleepCpuClock) + " (" +
                             Str(clock::kCpuClockChoices[clock::kSleepCpuClock].caption) + ")"};
        }
    }
};

// ---- the timer page and its calculator ----

// The sources of `timer`'s list, all or only those with a known frequency.
std::string SourceCaptions(TimerId timer, bool computableOnly)
{
    std::vector<std::string> captions;
    for (int i = 0; i < timer::SourceCount(timer); ++i) {
        const timer::TimerSource& source = timer::SourceAt(timer, i);
        if (!computableOnly || source.Computable())
            captions.push_back(Str(source.caption));
    }
    return Join(captions, ", ");
}

std::string SourcesByTimer(bool computableOnly)
{
    std::vector<std::string> parts;
    for (const TimerId timer : {TimerId::T0, TimerId::T1})
        parts.push_back(Str(timer::TimerName(timer)) + ": " + SourceCaptions(timer, computableOnly) + ".");
    return Join(parts, " ");
}

std::vector<std::string> UncomputableSources()
{
    std::vector<std::string> captions;
    for (const timer::TimerSource& source : timer::kSources) {
        if (!source.Computable())
            captions.push_back(Str(source.caption));
    }
    return captions;
}

std::string_view TimebaseSourceCaption()
{
    for (const timer::TimerSource& source : timer::kSources) {
        if (source.clock == timer::SourceClock::Timebase)
            return source.caption;
    }
    return {};
}

// The options the calculator's inputs come from: the source as typed (its
// index depends on the timer), the TMB1 choice of the last timebase
// generation instead of the stored timebase value, the wanted frequency if
// given.
struct TimerInputs {
    TimerId timer = TimerSettings{}.timer;
    std::optional<std::string_view> source;
    int pll = timer::kPll2.defaultChoice;
    int tmb1 = timebase::kTmb1.defaultChoice;
    bool tmb1Given = false;  // by --tmb1, not the default
    std::optional<std::string_view> wanted;

    int SourceIndex() const
    {
        const std::string_view caption = source.value_or(timer::kDefaultSource);
        if (const auto index = timer::SourceIndex(timer, caption))
            return *index;
        throw UsageError{Dashed(timer::kSourceOption) + ": " + InQuotes(caption) + " is not a source of " +
                         Str(timer::TimerName(timer)) + " (its sources: " + SourceCaptions(timer, false) + ")"};
    }

    // The calculator's inputs these options give.
    ReloadInputs Inputs() const
    {
        return {timer, SourceIndex(), pll, TimebaseRegisterValue(TimebaseSettings{.tmb1 = tmb1}),
                Str(wanted.value_or(""))};
    }

    // A source without a known frequency has no reload on the page, so
    // `option`, which asks for one, is a usage error there.
    static void NeedClock(const ReloadInputs& inputs, std::string_view option)
    {
        if (!inputs.Clock())
            throw UsageError{Dashed(option) + " needs a source with a known frequency; " +
                             InQuotes(inputs.Source().caption) + " has none (" + Str(messages::kNotComputable) + ")"};
    }

    // "初值计算"; its refusals are generation errors.
    ReloadExplanation Compute() const
    {
        const ReloadInputs inputs = Inputs();
        NeedClock(inputs, timer::kWantedOption);
        return Calculated(ComputeReload(inputs, kDecimalSeparator));
    }

private:
    template <class Result>
    static Result Calculated(const std::variant<Result, Error>& result)
    {
        if (const Error* error = std::get_if<Error>(&result))
            throw GenerationError{error->message};
        return std::get<Result>(result);
    }
};

OptionDef TimerOption(TimerInputs& in)
{
    return SettingOption(timer::kTimer, [&in](int c) {
        in.timer = timer::TimerOfChoice(c);
    });
}

OptionDef SourceOption(TimerInputs& in, bool forCalculator)
{
    OptionDef option{timer::kSourceOption, '\0', kCaptionValue};
    option.help = [forCalculator] {
        return forCalculator ? "The clock source by its caption, one with a known frequency. " + SourcesByTimer(true)
                             : "The clock source by its caption. " + SourcesByTimer(false) + " Default " +
                                   Str(timer::kDefaultSource) + ".";
    };
    option.apply = [&in](std::string_view value) { in.source = value; };
    option.required = forCalculator;
    return option;
}

OptionDef PllOption(TimerInputs& in)
{
    return SettingOption(timer::kPll2, [&in](int c) { in.pll = c; });
}

OptionDef Tmb1Option(TimerInputs& in)
{
    OptionDef option = SettingOption(timebase::kTmb1, [&in](int c) {
        in.tmb1 = c;
        in.tmb1Given = true;
    });
    option.help = [] {
        const Setting& tmb1 = timebase::kTmb1;
        return "The " + Str(tmb1.option.help) + " of the last timebase generation, by index or caption (" +
               ChoiceList(tmb1) + "): the source " + InQuotes(TimebaseSourceCaption()) +
               " runs at that frequency. Default " + ChoiceName(tmb1, tmb1.defaultChoice) + ".";
    };
    return option;
}

OptionDef WantedOption(TimerInputs& in, bool forCalculator)
{
    OptionDef option{timer::kWantedOption, '\0', kTextValue};
    option.help = [forCalculator] {
        const std::string separator = "'" + std::string(1, kDecimalSeparator) + "'";
        if (forCalculator)
            return "The wanted frequency in Hz, a decimal number with " + separator + " as the decimal separator.";
        return "The wanted frequency in Hz (" + separator +
               " as the decimal separator): its reload value goes into a reload statement. Needs a source with "
               "a known frequency (not " +
               Join(UncomputableSources(), ", ") + "). Without it (and without " + Dashed(timer::kReloadOption) +
               ") there is no reload statement. With " + Dashed(timer::kReloadOption) +
               " the calculator does not run: " + Str(kTextValue) +
               " is only the frequency the comment names, any text.";
    };
    option.apply = [&in](std::string_view value) { in.wanted = value; };
    option.required = forCalculator;
    return option;
}

class ReloadCommand final : public Command {
public:
    ReloadCommand() : Command(kReloadCommand)
    {
        OptionDef explain = FixedHelpOption(timer::kExplainOption, '\0',
                                            "After that line, explain the error: the exact frequency, its error in "
                                            "Hz and percent, both neighbouring reload values with theirs, and the "
                                            "closest of the three.");
        explain.apply = [this](std::string_view) { explain_ = true; };
        options_ = {SourceOption(in_, true), WantedOption(in_, true), TimerOption(in_), PllOption(in_),
                    Tmb1Option(in_), explain};
    }

    std::string Summary() const override
    {
        return "the timer page's calculator: \"RELOAD ACTUAL\" and a line feed";
    }
    std::string Description() const override
    {
        return "Computes a timer's reload value for a wanted frequency, as \"初值计算\" does, and prints the reload "
               "value and the frequency actually reached, separated by one space and followed by one line feed, "
               "for example \"0xFFD7 99\". The reload value stays the calculator's even where " +
               Dashed(timer::kExplainOption) + " finds a neighbour closer.";
    }

    Output Run() override
    {
        const ReloadExplanation explanation = in_.Compute();
        std::string text = ReloadLine(explanation.reload);
        if (!explain_)
            return {text};
        for (const std::string& line : ExplanationLines(explanation))
            text += line + '\n';
        return {text};
    }

private:
    static std::string ReloadLine(const Reload& reload)
    {
        return FormatRegisterValue(reload.value) + ' ' + std::to_string(reload.actualFrequency) + '\n';
    }

    TimerInputs in_;
    bool explain_ = false;
};

// "0xFFD7" as Edit2 shows it, or decimal digits.
std::uint16_t ReloadValueOf(std::string_view text)
{
    std::string_view digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value > 0xFFFF) {
        throw UsageError{Dashed(timer::kReloadOption) + ": " + InQuotes(text) +
                         " is not a reload value (0x0 to 0xFFFF, or 0 to 65535)"};
    }
    return static_cast<std::uint16_t>(value);
}

class TimerCommand final : public Command {
public:
    TimerCommand() : Command(PageId::Timer)
    {
        OptionDef pwm{timer::kPwmOption, '\0', kTextValue};
        pwm.help = [] {
            return "Set the duty cycle (\"" + Str(timer::kPwmCaption) + "\") to " + Str(kTextValue) +
                   ", a whole number from 0 to " + std::to_string(timer::kPwmMax) + ".";
        };
        pwm.apply = [this](std::string_view value) {
            record_.pwmWanted = true;
            record_.pwmText = Str(value);
        };
        OptionDef reload{timer::kReloadOption, '\0', kReloadValue};
        reload.help = [] {
            return "Write " + Str(kReloadValue) +
                   " (0x0 to 0xFFFF, or 0 to 65535 in decimal) as the reload value, as an earlier \"初值计算\" left it, "
                   "instead of computing one: the comment names " +
                   Dashed(timer::kWantedOption) + "'s " + Str(kTextValue) +
                   "; without it (or with an empty one) the reload statement has no comment. Needs a source with a "
                   "known frequency. \"" + Str(kProgram) + ' ' +
                   Str(kDecodeCommand) + ' ' + Dashed(kCommandsOption) +
                   "\" writes it where a reload line's comment does not give its value.";
        };
        reload.apply = [this](std::string_view value) { reload_ = ReloadValueOf(value); };
        options_ = {TimerOption(in_), SourceOption(in_, false), PllOption(in_), Tmb1Option(in_),
                    WantedOption(in_, false), reload, pwm, NoCommentsOption(showComments_)};
    }

    std::string Summary() const override
    {
        return "the timer page: " + Str(Info(Register::T0Ctrl).name) + " or " + Str(Info(Register::T1Ctrl).name) +
               ", reload and PWM";
    }
    std::string Description() const override
    {
        return "Writes the statements of the timer page: the control statement, with " +
               Dashed(timer::kWantedOption) + " or " + Dashed(timer::kReloadOption) + " the reload statement, with " +
               Dashed(timer::kPwmOption) + " the PWM statement.";
    }

    void TakeStoredTmb1(int tmb1) override
    {
        if (in_.tmb1Given && in_.tmb1 != tmb1) {
            const Setting& setting = timebase::kTmb1;
            throw UsageError{Dashed(setting.option.name) + ' ' + InQuotes(ChoiceArgument(setting, in_.tmb1)) +
                             " differs from " + InQuotes(ChoiceArgument(setting, tmb1)) + ", which the " +
                             Str(kPages[static_cast<std::size_t>(PageId::Timebase)].command) + " page of this call stores for the source " +
                             InQuotes(TimebaseSourceCaption())};
        }
        in_.tmb1 = tmb1;
    }

    Output Run() override
    {
        Record();
        StringCodeArea area;
        if (const std::optional<Error> error = GenerateTimerCode(record_, showComments_, area))
            throw GenerationError{error->message};
        return CodeOutput(area);
    }

    std::optional<PageSettings> PageRecord() override
    {
        Record();
        return record_;
    }

private:
    void Record()
    {
        ReloadInputs& inputs = record_;
        inputs = in_.Inputs();
        if (reload_) {
            // Edit2 as an earlier "初值计算" left it; Edit1 may have changed since.
            // Without --freq the wanted frequency is not known: the line has no comment.
            TimerInputs::NeedClock(inputs, timer::kReloadOption);
            record_.reload = ComputedReload{*reload_, ReloadOfValue(inputs, *reload_)->actualFrequency, inputs.wanted};
        } else if (in_.wanted) {
            // As if "初值计算" had been pressed: its reload goes into the reload line.
            const Reload reload = in_.Compute().reload;
            record_.reload = ComputedReload{reload.value, reload.actualFrequency, inputs.wanted};
        }
    }

    TimerInputs in_;
    std::optional<std::uint16_t> reload_;
    TimerSettings record_;
    bool showComments_ = true;
};

// ---- interrupts and the header ----

std::string InterruptCaptions()
{
    std::vector<std::string> captions;
    for (const interrupt::Source& source : interrupt::kSources)
        captions.push_back(Str(source.caption));
    return Join(captions, ", ");
}

class InterruptCommand final : public Command {
public:
    InterruptCommand() : Command(PageId::Interrupt)
    {
        const std::string_view valueName = "CAPTION[,CAPTION...]";
        OptionDef enable{interrupt::kEnableOption, '\0', valueName};
        enable.help = [] {
            return "Enable the interrupts with these captions, separated by commas (blanks around them passed over); "
                   "may be repeated. The captions: " +
                   InterruptCaptions() + ".";
        };
        enable.apply = [this](std::string_view list) {
            while (!list.empty()) {
                std::string_view caption = list.substr(0, list.find(','));
                list.remove_prefix(std::min(list.size(), caption.size() + 1));
                // "FIQ_T0, FIQ_T1": blanks around the commas are no part of a caption.
                caption.remove_prefix(std::min(caption.find_first_not_of(" \t"), caption.size()));
                caption.remove_suffix(caption.size() - std::min(caption.find_last_not_of(" \t") + 1, caption.size()));
                if (caption.empty())
                    continue;
                const auto bit = interrupt::BitOfCaption(caption);
                if (!bit) {
                    throw UsageError{Dashed(interrupt::kEnableOption) + ": " + InQuotes(caption) +
                                     " is not an interrupt (the interrupts: " + InterruptCaptions() + ")"};
                }
                record_.enabled[static_cast<std::size_t>(*bit)] = true;
            }
        };
        options_ = {enable};
    }

    std::string Summary() const override
    {
        return "the interrupt page: " + RegisterNames(PageId::Interrupt, ", ") + " and the handler declarations";
    }
    std::string Description() const override
    {
        return "Writes the " + RegisterNames(PageId::Interrupt, ", ") +
               " statement and the declarations of the handlers the enabled interrupts need; this text ends with a "
               "line break.";
    }

    Output Run() override
    {
        StringCodeArea area;
        GenerateInterruptCode(record_, area);
        return CodeOutput(area);
    }

    std::optional<PageSettings> PageRecord() override { return record_; }

private:
    InterruptSettings record_;
};

class HeaderCommand final : public Command {
public:
    HeaderCommand() : Command(kHeaderCommand) {}

    std::string Summary() const override { return "the register header reg061.h, in GBK"; }
    std::string Description() const override
    {
        return "Writes the register header reg061.h as Quorvel saves it: GBK bytes, CR LF after every line, with "
               "or without " +
               Dashed(kGbkOption) + ".";
    }

    Output Run() override
    {
        try {
            return {BuiltInHeaderLines().gbk, false};
        } catch (const std::exception& e) {
            throw GenerationError{e.what()};
        }
    }
};

// ---- reading code back ----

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
        if (operands.size() > 1)
            throw UsageError{"unexpected argument " + InQuotes(operands[1]) + " after the file to read"};
        if (!operands.empty() && operands.front() != kStandardInputOperand)
            file_ = Str(operands.front());
    }

    void CheckGbk() const override
    {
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
        output.decoded = [text, form = form_](const OutputWriter& write) { return WriteDecoded(*text, form, write); };
        return output;
    }

private:
    using Form = DecodeForm;

    void Choose(Form form)
    {
        if (form_ != Form::Report && form_ != form)
            throw UsageError{Dashed(kJsonOption) + " and " + Dashed(kCommandsOption) + " exclude each other"};
        form_ = form;
    }

    const Inputs& inputs_;
    std::optional<std::string> file_;
    Form form_ = Form::Report;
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
    Output RunWith(std::span<const std::string> args, const WriteSeam& write);

private:
    const Inputs& inputs_;
};

// Every command, in the order of the help.
std::vector<std::unique_ptr<Command>> Commands(const Inputs& inputs)
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<ClockCommand>());
    commands.push_back(std::make_unique<PageCommand<TimebaseSettings, kTimebaseFields.size()>>(
        PageId::Timebase, kTimebaseFields, false, "the timebase page"));
    commands.push_back(std::make_unique<ReloadCommand>());
    commands.push_back(std::make_unique<TimerCommand>());
    commands.push_back(std::make_unique<PageCommand<AdcSettings, kAdcFields.size()>>(
        PageId::Adc, kAdcFields, true, "the ADC page", "Each flag changes one control from its default."));
    commands.push_back(std::make_unique<InterruptCommand>());
    commands.push_back(std::make_unique<HeaderCommand>());
    commands.push_back(std::make_unique<DecodeCommand>(inputs));
    commands.push_back(std::make_unique<UpdateCommand>(inputs));
    return commands;
}

// The settings record that one page command's arguments give.
PageSettings PageRecordOf(std::span<const std::string> args, const Inputs& inputs)
{
    const std::vector<std::unique_ptr<Command>> commands = Commands(inputs);
    for (const auto& command : commands) {
        if (args.empty() || command->Name() != args.front())
            continue;
        const std::span<const OptionDef> options = command->Options();
        const ParsedLine line = ParseLine(args.subspan(1), options, LineEnd::AtEnd);
        command->TakeOperands(line.positionals);
        ApplyOptions(line, options);
        if (auto record = command->PageRecord())
            return *record;
        break;
    }
    throw UsageError{(args.empty() ? std::string("no page command given") : InQuotes(args.front()) + " is no page's command") +
                     " (the pages: " + PageCommandNames() + ")"};
}

Output UpdateCommand::RunWith(std::span<const std::string> args, const WriteSeam& write)
{
    try {
        UpdateOutput update =
            RunUpdate(args, [this](std::span<const std::string> page) { return PageRecordOf(page, inputs_); }, write);
        Output output{std::move(update.bytes), false};
        output.notes = std::move(update.notes);
        return output;
    } catch (const GenerationError& e) {
        throw UpdateFailed{{e.message}};
    }
}

// ---- help -------------------------------------------------------------------

std::string MainHelp(std::span<const OptionDef> mainOptions, const std::vector<std::unique_ptr<Command>>& commands)
{
    const std::string program = Str(kProgram);
    const std::string gbk = " [" + Dashed(kGbkOption) + "] [-" + std::string(1, kOutputShortOption) + ' ' +
                            Str(kFileOperand) + "] ";
    const std::string separator = Str(kPageSeparator);
    std::string text = "Usage: " + program + gbk + "COMMAND [options]\n       " + program + gbk + "PAGE [options] " +
                       separator + " PAGE [options] ...\n       " + program + ' ' + Dashed(kHelpOption) + " | " +
                       Dashed(kVersionOption) + "\n\n";
    text += Wrapped("Writes the register code of Quorvel's pages as its code area holds it, with CR LF line breaks, "
                    "and ends it with a line break, so that outputs joined one after the other keep their lines "
                    "apart. Several pages (" +
                        PageCommandNames() + ") go in one call with " + InQuotes(separator) +
                        " between them; their code follows the order of the notebook's tabs. UTF-8, or GBK with " +
                        Dashed(kGbkOption) +
                        ". An option that picks an item of a list takes the item's index or its caption. \"" +
                        Str(kDecodeCommand) + "\" reads such code back.",
                    0, 0);
    text += "\n\nCommands:\n";
    for (const auto& command : commands)
        text += "  " + Synopsis(command->SynopsisName(), command->Options(), 2) + "\n      " + command->Summary() + '\n';
    text += '\n' + OptionsTable(mainOptions);
    text += "\n\"" + program + " COMMAND " + Dashed(kHelpOption) +
            "\" describes the options of one command.\n\n"
            "Exit status: 0 done; 1 the generation failed, nothing of the code read can be\n"
            "set on the pages, or an input cannot be read (the reasons on standard error,\n"
            "nothing on standard output); 2 bad options; 3 decode read part of the code\n"
            "(what it read on standard output, the reasons for the rest on standard error).\n";
    return text;
}

std::string CommandHelp(const Command& command, std::span<const OptionDef> options)
{
    const std::string usage = "Usage: " + Str(kProgram) + ' ';
    return usage + Synopsis(command.SynopsisName(), command.Options(), Columns(usage)) + "\n\n" +
           Wrapped(command.Description(), 0, 0) + "\n\n" + OptionsTable(options);
}

// ---- a run ------------------------------------------------------------------

std::unique_ptr<Command> MakeCommand(std::string_view name, const Inputs& inputs)
{
    for (std::unique_ptr<Command>& command : Commands(inputs)) {
        if (command->Name() == name)
            return std::move(command);
    }
    return nullptr;
}

// One command of the line, with the options it reads (its own, --gbk, -o
// and --help) and what was given to them.
struct Call {
    std::unique_ptr<Command> command;
    std::vector<OptionDef> options;
    ParsedLine line;

    const OptionDef& GbkGiven() const { return options[options.size() - 3]; }
    const OptionDef& OutputGiven() const { return options[options.size() - 2]; }
    const OptionDef& HelpGiven() const { return options.back(); }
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
            return {update->RunWith(std::span(args).subspan(before.end), write), gbk, file};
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
    // The pages are generated in the order of the notebook, so a timer page
    // finds what the last timebase page given stored, as in the window.
    std::optional<int> storedTmb1;
    eachCall([&](Command& page, const ParsedLine& line, std::span<const OptionDef> options) {
        page.TakeOperands(line.positionals);
        ApplyOptions(line, options);
        if (gbk)
            page.CheckGbk();
        if (const std::optional<int> tmb1 = page.StoredTmb1())
            storedTmb1 = tmb1;
    });
    std::vector<std::pair<std::optional<PageId>, Output>> outputs;
    eachCall([&](Command& page, const ParsedLine&, std::span<const OptionDef>) {
        if (storedTmb1)
            page.TakeStoredTmb1(*storedTmb1);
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

// The whole of `stream`, as bytes.
ReadResult ReadAll(std::FILE* stream)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream);
        bytes.append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(stream))
        return ReadFailure{std::strerror(errno)};
    return bytes;
}

std::string UsageMessage(std::string_view command, std::string_view message)
{
    std::string program = Str(kProgram);
    if (!command.empty())
        program += ' ' + Str(command);
    return program + ": " + Printable(message) + "\nTry \"" + program + ' ' + Dashed(kHelpOption) + "\".\n";
}

}  // namespace

Inputs SystemInputs()
{
    return {[] { return ReadAll(stdin); },
            [](const std::string& path) -> ReadResult {
                std::FILE* file = OpenForReading(path);
                if (!file)
                    return ReadFailure{std::strerror(errno)};
                ReadResult read = ReadAll(file);
                std::fclose(file);
                return read;
            }};
}

Outputs SystemOutputs()
{
    return {WriteWholeFile, [](std::string_view piece) {
                return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size() && std::fflush(stdout) == 0;
            }};
}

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
    } catch (const std::exception& e) {
        err = Str(kProgram) + ": " + Printable(e.what()) + '\n';
    }
    out.clear();
    return kExitGenerationFailed;
}

}  // namespace quorvel::cli
