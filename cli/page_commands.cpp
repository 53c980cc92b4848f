#include "cli/page_commands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/command_options.h"
#include "cli/options.h"
#include "generator/errors.h"
#include "generator/generators.h"
#include "header/header_lines.h"

namespace quorvel::cli {
namespace {

// A page whose every option is a setting of the model, bound to the record
// field that holds it.
template <class Record, std::size_t N>
class PageCommand : public Command {
public:
    PageCommand(PageId page, const std::array<Field<Record>, N>& fields, bool comments, std::string_view title,
                std::string_view remark = {})
        : Command(page), page_(page), fields_(fields), title_(title), remark_(remark)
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

    void Share(Shared& shared) const override
    {
        const std::string from = "the " + Str(Name()) + " page of this call";
        for (const Field<Record>& field : fields_)
            shared.choices.push_back({field.setting, field.Get(record_), from});
        if constexpr (std::is_same_v<Record, TimebaseSettings>) {
            shared.storedTmb1 = record_.tmb1;
            shared.tmb1From = from;
        }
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
    const std::array<Field<Record>, N>& fields_;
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

}  // namespace

std::unique_ptr<Command> MakeClockCommand() { return std::make_unique<ClockCommand>(); }

std::unique_ptr<Command> MakeTimebaseCommand()
{
    return std::make_unique<PageCommand<TimebaseSettings, kTimebaseFields.size()>>(PageId::Timebase, kTimebaseFields,
                                                                                    false, "the timebase page");
}

std::unique_ptr<Command> MakeAdcCommand()
{
    return std::make_unique<PageCommand<AdcSettings, kAdcFields.size()>>(
        PageId::Adc, kAdcFields, true, "the ADC page", "Each flag changes one control from its default.");
}

std::unique_ptr<Command> MakeInterruptCommand() { return std::make_unique<InterruptCommand>(); }
std::unique_ptr<Command> MakeHeaderCommand() { return std::make_unique<HeaderCommand>(); }

}  // namespace quorvel::cli
