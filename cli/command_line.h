// quorvel-gen's command-line reading and help layout, in the forms its users
// know: "--name value" and "--name=value", flags, -h compacted with other
// short flags, "--" ending the options (or, between the pages of one call,
// one page's command); help columns as the man page shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

// A bad command line: quorvel-gen exits 2 with the message and a pointer to the help.
// Every message has one style: it starts in lower case and has no final
// stop, an option stands as it was typed, dashes included (--pll, -o), and
// a value or an argument stands in double quotes ("9", "extra").
struct UsageError {
    std::string message;
    bool unknownOption = false;  // an option this command line does not have
};

// One option of a command.
struct OptionDef {
    std::string_view name;           // without "--"
    char shortName = '\0';           // '\0': long form only
    std::string_view valueName = {}; // empty: a flag
    std::function<std::string()> help = {};  // composed only when help is asked for
    // Takes the value (empty for a flag) once the whole line has been read;
    // throws UsageError for a value it refuses.
    std::function<void(std::string_view)> apply = {};
    bool required = false;

    bool TakesValue() const { return !valueName.empty(); }
};

// An option as it stood on the command line.
struct GivenOption {
    const OptionDef* option;
    std::string_view value;
};

// Where the reading of a command line stops.
enum class LineEnd {
    AtEnd,         // at the end; "--" ends the options and the rest are operands
    AtPositional,  // past the first argument that is no option: the command, to which the rest belongs
    AtSeparator,   // past a "--" standing where an option could: another command follows
};

struct ParsedLine {
    std::vector<GivenOption> given;              // in the order they stood
    std::vector<std::string_view> positionals;
    std::size_t end = 0;                         // where reading stopped: past the command or the "--", or the end
    bool separated = false;                      // stopped at a "--" (LineEnd::AtSeparator)

    bool Has(const OptionDef& option) const;
};

// Reads `args` against `options`, up to `lineEnd`. Throws UsageError for an
// unknown option, a missing value, or a value given to a flag.
ParsedLine ParseLine(std::span<const std::string> args, std::span<const OptionDef> options, LineEnd lineEnd);

// Hands every given value to its option, in order, then checks the required ones.
void ApplyOptions(const ParsedLine& line, std::span<const OptionDef> options);

// ---- help layout ------------------------------------------------------------

inline constexpr std::size_t kHelpWidth = 79;

// Terminal columns of UTF-8 text: CJK characters take two.
std::size_t Columns(std::string_view text);

// `text` broken between words so that no line, `indent` columns of blanks
// before each one after the first, passes kHelpWidth; a quoted phrase is not
// broken. `firstColumn` is where the first line starts.
std::string Wrapped(std::string_view text, std::size_t firstColumn, std::size_t indent);

// "NAME [--a N] [--b] --c TEXT", broken before kHelpWidth, continued lines
// lined up after the name; `indent` columns stand before the name.
std::string Synopsis(std::string_view name, std::span<const OptionDef> options, std::size_t indent);

// "  -h, --help     Show this help." for every option, help texts in one column.
std::string OptionsTable(std::span<const OptionDef> options);

}  // namespace quorvel::cli
