/*
 * Builds option definitions from the page model's settings and for the switches that commands
 * share. A setting's option carries two callbacks: one composes its help from the list of choices,
 * the other turns the typed text into a choice index and passes it to the caller's `set`. Both
 * refer to the setting itself, so it must outlive the option. Help and refusal messages draw on
 * the same ChoiceList, so a user is shown the same names in either place.
 */
#include "cli/command_options.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/text.h"

namespace quorvel::cli {
namespace {

// kBy is indexed by the value of NamingOf, as is kRefusal in ChoiceOf: the two arrays must keep
// the same order as its enumerators.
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

}  // namespace

// A caption equal to the choice's name is not repeated. One with a blank is quoted, which also
// makes Wrapped keep it on one line.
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

OptionDef SettingOption(const Setting& setting, std::function<void(int)> set)
{
    OptionDef option{setting.option.name};
    // A negative flagChoice marks a setting that takes a value. A flag leaves valueName empty,
    // which is what TakesValue tests, and its callback stores the fixed choice.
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

// `help` is kept as a view, so its text must outlive the option; string literals do. No `apply` is
// set, so ApplyOptions passes over the option unless the caller adds one.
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
    // Writes through the reference when the options are applied, so the caller's flag must still
    // exist then.
    option.apply = [&showComments](std::string_view) { showComments = false; };
    return option;
}

std::string RegisterNames(PageId page, std::string_view lastSeparator)
{
    std::vector<std::string> names;
    for (const Register reg : PageRegisters(page))
        names.push_back(Str(Info(reg).name));
    return Join(names, ", ", lastSeparator);
}

}  // namespace quorvel::cli
