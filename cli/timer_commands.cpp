#include "cli/timer_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/command_options.h"
#include "cli/options.h"
#include "generator/errors.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/reload.h"

namespace quorvel::cli {
namespace {

constexpr std::string_view kTextValue = "TEXT";
constexpr std::string_view kCaptionValue = "CAPTION";
constexpr std::string_view kReloadValue = "VALUE";
// Wanted frequencies are read the same way whatever the locale.
constexpr char kDecimalSeparator = '.';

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

// The options the calculator's inputs come from: those that settings of
// the model give (kReloadInputFields), the source as typed (its index
// depends on the timer), the TMB1 choice of the last timebase generation
// instead of the stored timebase value, the wanted frequency if given.
struct TimerInputs {
    ReloadInputs set;  // the fields of kReloadInputFields, as their options set them
    std::vector<const Setting*> given;  // the settings of those fields their options gave
    TimerId timer = TimerSettings{}.timer;
    std::optional<std::string_view> source;
    int tmb1 = timebase::kTmb1.defaultChoice;
    bool tmb1Given = false;  // by --tmb1, not the default
    std::optional<std::string_view> wanted;
    bool forCalculator = false;  // reload: only a source with a known frequency will do

    int SourceIndex() const
    {
        const std::string_view caption = source.value_or(timer::kDefaultSource);
        if (const auto index = timer::SourceIndex(timer, caption))
            return *index;
        throw UsageError{Dashed(timer::kSourceOption) + ": " + InQuotes(caption) + " is not a source of " +
                         Str(timer::TimerName(timer)) +
                         (forCalculator ? " with a known frequency (those: " : " (its sources: ") +
                         SourceCaptions(timer, forCalculator) + ")"};
    }

    // The calculator's inputs these options give.
    ReloadInputs Inputs() const
    {
        ReloadInputs inputs = set;
        inputs.timer = timer;
        inputs.source = SourceIndex();
        inputs.storedTimebaseCtrl = TimebaseRegisterValue(TimebaseSettings{.tmb1 = tmb1});
        inputs.wanted = Str(wanted.value_or(""));
        return inputs;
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

// The options of the settings of kReloadInputFields, and --tmb1 after them.
std::vector<OptionDef> CalculatorSettingOptions(TimerInputs& in)
{
    std::vector<OptionDef> options;
    for (const Field<ReloadInputs>& field : kReloadInputFields) {
        options.push_back(SettingOption(*field.setting, [&in, &field](int c) {
            field.Set(in.set, c);
            in.given.push_back(field.setting);
        }));
    }
    options.push_back(Tmb1Option(in));
    return options;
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
        in_.forCalculator = true;
        options_ = {SourceOption(in_, true), WantedOption(in_, true), TimerOption(in_)};
        std::ranges::move(CalculatorSettingOptions(in_), std::back_inserter(options_));
        options_.push_back(explain);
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
        options_ = {TimerOption(in_), SourceOption(in_, false)};
        std::ranges::move(CalculatorSettingOptions(in_), std::back_inserter(options_));
        options_.insert(options_.end(), {WantedOption(in_, false), reload, pwm, NoCommentsOption(showComments_)});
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

    void TakeShared(const Shared& shared) override
    {
        // The calculator's settings that another page shows (the PLL), as
        // the window shows one choice on both.
        // What the file sets in a way not read is not known: the calculator
        // takes it from the option alone.
        for (const Field<ReloadInputs>& field : kReloadInputFields) {
            const SharedChoice* made = shared.ChoiceFor(*field.setting);
            const bool given = std::ranges::find(in_.given, field.setting) != in_.given.end();
            if (!made) {
                if (const UnreadRegister* unread = shared.Unread(field.setting->reg); unread && !given)
                    unknown_.push_back({field.setting->option.name, unread->where});
                continue;
            }
            if (given && field.Get(in_.set) != made->choice)
                throw Differs(*field.setting, field.Get(in_.set), made->choice, made->from + " sets");
            field.Set(in_.set, made->choice);
        }
        if (!shared.storedTmb1) {
            if (const UnreadRegister* unread = shared.Unread(timebase::kTmb1.reg); unread && !in_.tmb1Given)
                unknownTmb1_ = unread->where;
            return;
        }
        if (in_.tmb1Given && in_.tmb1 != *shared.storedTmb1)
            throw Differs(timebase::kTmb1, in_.tmb1, *shared.storedTmb1,
                          shared.tmb1From + " stores for the source " + InQuotes(TimebaseSourceCaption()));
        in_.tmb1 = *shared.storedTmb1;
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
    static UsageError Differs(const Setting& setting, int mine, int theirs, const std::string& who)
    {
        return UsageError{Dashed(setting.option.name) + ' ' + InQuotes(ChoiceArgument(setting, mine)) +
                          " differs from " + InQuotes(ChoiceArgument(setting, theirs)) + ", which " + who};
    }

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
            RefuseUnknownClock(inputs);
            // As if "初值计算" had been pressed: its reload goes into the reload line.
            const Reload reload = in_.Compute().reload;
            record_.reload = ComputedReload{reload.value, reload.actualFrequency, inputs.wanted};
        }
    }

    // A source whose frequency hangs on what the file sets and cannot be
    // read from it (the PLL of a Fosc source, TMB1 of the source Timebase):
    // its reload would be computed for a clock the file may not run.
    void RefuseUnknownClock(const ReloadInputs& inputs) const
    {
        const timer::SourceClock clock = inputs.Source().clock;
        std::vector<std::pair<std::string_view, std::string>> unknown;
        if (clock == timer::SourceClock::FoscHalf || clock == timer::SourceClock::Fosc256)
            unknown = unknown_;
        if (clock == timer::SourceClock::Timebase && unknownTmb1_)
            unknown.push_back({timebase::kTmb1.option.name, *unknownTmb1_});
        for (const auto& [option, where] : unknown) {
            const std::string dashed = Dashed(option);
            throw GenerationError{Cat({"the reload of the source ", InQuotes(inputs.Source().caption), " depends on ",
                                       dashed, ", and ", where, ", which sets it, is not read: give ", dashed})};
        }
    }

    TimerInputs in_;
    std::vector<std::pair<std::string_view, std::string>> unknown_;  // option, where the file sets it unread
    std::optional<std::string> unknownTmb1_;
    std::optional<std::uint16_t> reload_;
    TimerSettings record_;
    bool showComments_ = true;
};

}  // namespace

std::unique_ptr<Command> MakeReloadCommand() { return std::make_unique<ReloadCommand>(); }
std::unique_ptr<Command> MakeTimerCommand() { return std::make_unique<TimerCommand>(); }

}  // namespace quorvel::cli
