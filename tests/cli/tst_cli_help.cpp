// quorvel-gen's help and manual page against the page model: every command
// with every option its rows give it, every item an option picks from, and
// lines that fit a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/driver.h"
#include "cli/options.h"
#include "generator/page_model.h"
#include "generator/settings.h"

namespace quorvel {
namespace {

using Args = std::vector<std::string>;

std::string Str(std::string_view text) { return std::string(text); }

// The options the page model gives each command, and the settings whose
// choices its help must list.
struct CommandModel {
    std::string command;
    std::vector<std::string_view> options = {};
    std::vector<const Setting*> listed = {};
};

template <std::size_t N>
void AddSettings(CommandModel& model, const std::array<const Setting*, N>& settings)
{
    for (const Setting* setting : settings) {
        if (setting->option.name.empty())
            continue;
        model.options.push_back(setting->option.name);
        if (setting->option.flagChoice < 0)
            model.listed.push_back(setting);
    }
}

constexpr std::string_view kNoComments = cli::kNoCommentsOption;

std::vector<CommandModel> CommandModels()
{
    CommandModel clock{Str(kPages[0].command)};
    AddSettings(clock, SettingsOf(kClockFields));
    clock.options.push_back(kNoComments);

    CommandModel timebase{Str(kPages[1].command)};
    AddSettings(timebase, SettingsOf(kTimebaseFields));

    CommandModel reload{Str(cli::kReloadCommand), {timer::kSourceOption, timer::kWantedOption}};
    AddSettings(reload, std::array{&timer::kTimer, &timer::kPll2, &timebase::kTmb1});
    reload.options.push_back(timer::kExplainOption);

    CommandModel timerPage{Str(kPages[2].command)};
    AddSettings(timerPage, std::array{&timer::kTimer});
    timerPage.options.push_back(timer::kSourceOption);
    AddSettings(timerPage, std::array{&timer::kPll2, &timebase::kTmb1});
    timerPage.options.insert(timerPage.options.end(),
                             {timer::kWantedOption, timer::kReloadOption, timer::kPwmOption, kNoComments});

    CommandModel adc{Str(kPages[3].command)};
    AddSettings(adc, SettingsOf(kAdcFields));
    adc.options.push_back(kNoComments);

    CommandModel interrupts{Str(kPages[4].command), {interrupt::kEnableOption}};
    CommandModel decode{Str(cli::kDecodeCommand), {cli::kJsonOption, cli::kCommandsOption}};
    return {clock, timebase, reload, timerPage, adc, interrupts, CommandModel{Str(cli::kHeaderCommand)}, decode};
}

std::string Help(const Args& args)
{
    std::string out;
    std::string err;
    EXPECT_EQ(cli::RunDriver(args, out, err), cli::kExitSuccess) << err;
    return out;
}

std::string ManualPage()
{
    std::ifstream file(QUORVEL_MAN_PAGE, std::ios::binary);
    EXPECT_TRUE(file) << QUORVEL_MAN_PAGE;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string ManDashes(std::string_view option)
{
    std::string text = "\\-\\-";
    for (const char c : option)
        text += c == '-' ? std::string("\\-") : std::string(1, c);
    return text;
}

// `dashed` stands in `text` as a whole option name, not as the start of a longer one.
bool HasOption(std::string_view text, std::string_view dashed)
{
    for (std::size_t at = text.find(dashed); at != std::string_view::npos; at = text.find(dashed, at + 1)) {
        const std::size_t after = at + dashed.size();
        if (after == text.size() || text[after] == ' ' || text[after] == ']')
            return true;
    }
    return false;
}

// The main help names every command with all its options; the command's help
// and the manual page describe each of them, and the help lists every item an
// option picks from.
TEST(Help, EveryOptionOfTheModelInTheHelpAndTheManualPage)
{
    const std::string mainHelp = Help({"--help"});
    EXPECT_EQ(Help({"-h"}), mainHelp);
    const std::string page = ManualPage();
    for (const CommandModel& model : CommandModels()) {
        SCOPED_TRACE(model.command);
        const std::string commandHelp = Help({model.command, "--help"});
        EXPECT_EQ(Help({"--help", model.command}), commandHelp);

        // The command's synopsis in the main help: its line and those that go on with "[--" or "--".
        std::istringstream lines(mainHelp);
        std::string entry;
        for (std::string line; std::getline(lines, line);) {
            const std::string start = "  " + model.command;
            if (entry.empty() && (line == start || line.starts_with(start + ' '))) {
                entry = line;
            } else if (!entry.empty()) {
                const std::string_view rest = std::string_view(line).substr(std::min(line.find_first_not_of(' '), line.size()));
                if (!line.starts_with("   ") || (!rest.starts_with("--") && !rest.starts_with("[--")))
                    break;
                entry += ' ' + Str(rest);
            }
        }
        ASSERT_FALSE(entry.empty()) << mainHelp;

        for (const std::string_view option : model.options) {
            const std::string dashed = "--" + Str(option);
            EXPECT_TRUE(HasOption(entry, dashed)) << dashed << " in " << entry;
            EXPECT_NE(commandHelp.find("  " + dashed + ' '), std::string::npos) << dashed;
            EXPECT_NE(page.find(ManDashes(option)), std::string::npos) << dashed << " in the manual page";
        }
        for (const Setting* setting : model.listed) {
            for (const Choice& choice : setting->choices)
                EXPECT_NE(commandHelp.find(Str(choice.caption)), std::string::npos) << choice.caption;
        }
        EXPECT_NE(commandHelp.find("  --gbk "), std::string::npos);
        EXPECT_NE(commandHelp.find("  -h, --help "), std::string::npos);
        EXPECT_NE(page.find(".SS " + model.command + '\n'), std::string::npos);
    }
}

// Help asked for among the pages of one call: that page's help.
TEST(Help, AskedForInTheSecondPage)
{
    EXPECT_EQ(Help({"clock", "--pll", "1", "--", "timer", "--help"}), Help({"timer", "--help"}));
    EXPECT_EQ(Help({"--help", "clock", "--", "timer"}), Help({"clock", "--help"}));
}

TEST(Help, TimerHelpListsEverySourceAndInterruptHelpEveryCaption)
{
    const std::string timerHelp = Help({"timer", "--help"});
    for (const timer::TimerSource& source : timer::kSources)
        EXPECT_NE(timerHelp.find(Str(source.caption)), std::string::npos) << source.caption;
    const std::string interruptHelp = Help({"interrupt", "--help"});
    for (const interrupt::Source& source : interrupt::kSources)
        EXPECT_NE(interruptHelp.find(Str(source.caption)), std::string::npos) << source.caption;
}

// Help columns are terminal columns: a line with Chinese text in it stays
// within 79 of them like any other.
TEST(Help, LinesFitEightyColumns)
{
    for (const CommandModel& model : CommandModels()) {
        std::istringstream lines(Help({model.command, "--help"}));
        for (std::string line; std::getline(lines, line);) {
            std::size_t columns = 0;
            for (std::size_t i = 0; i < line.size(); ++i) {
                const auto byte = static_cast<unsigned char>(line[i]);
                if (byte < 0x80)
                    ++columns;
                else if (byte >= 0xE0)  // three-byte UTF-8: every such character in the help is wide
                    columns += 2;
            }
            EXPECT_LE(columns, 79u) << model.command << ": " << line;
        }
    }
}

}  // namespace
}  // namespace quorvel
