#include "app/program_options.h"

#include <array>
#include <string_view>

#include "generator/version.h"

namespace quorvel::app {
namespace {

enum class Action { Help, Version };

struct Option {
    std::string_view shortName;  // empty when there is none
    std::string_view longName;
    std::string_view what;
    Action action;
};

// The options, in the order the help lists them; packaging/quorvel.1.in lists
// them too.
constexpr std::array kOptions{
    Option{"-h", "--help", "print this help and exit", Action::Help},
    Option{"", "--version", "print the version and exit", Action::Version},
};

std::string Help()
{
    std::string text =
        "Usage: quorvel [OPTION] [Qt option]... [FILE]\n"
        "Opens the window of Quorvel, which writes the C statements that set up the\n"
        "control registers of the SPCE061A microcontroller. quorvel-gen writes the\n"
        "same code on the command line.\n\n";
    for (const Option& option : kOptions) {
        std::string names = option.shortName.empty() ? "    " : std::string(option.shortName) + ", ";
        names += option.longName;
        text += "  " + names + std::string(names.size() < 16 ? 16 - names.size() : 1, ' ') + std::string(option.what)
            + '\n';
    }
    text += "\nEvery other argument goes to Qt, such as -style NAME and -platform NAME.\n"
            "FILE, a C file, is opened once the window is up, as Ctrl+O opens one.\n"
            "The keys and the windows are described in man quorvel.\n";
    return text;
}

}  // namespace

std::optional<EarlyExit> OwnOptions(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        for (const Option& option : kOptions) {
            if (argument != option.longName && (option.shortName.empty() || argument != option.shortName))
                continue;
            if (option.action == Action::Help)
                return EarlyExit{Help(), 0};
            return EarlyExit{std::string(kProductLine) + '\n', 0};
        }
    }
    return std::nullopt;
}

}  // namespace quorvel::app
