/*
 * Turns command-line arguments into recognised options and operands, passes the values to the
 * options' callbacks, and lays out help text in terminal columns. ParseLine only records what was
 * typed, so a mistake in the line's form is thrown before ApplyOptions calls the first callback.
 * The parsed line holds pointers into the option table and views into the arguments, so both must
 * outlive it unchanged. For the help, OptionsTable fills its second column with Wrapped, which
 * measures words with Columns.
 */
#include "cli/command_line.h"

#include "cli/text.h"

#include <algorithm>
#include <cstdint>

#include "generator/format.h"
#include "generator/utf8.h"

namespace quorvel::cli {
namespace {

// Matches whole names only, so an abbreviated option is refused as unknown.
const OptionDef* FindLong(std::span<const OptionDef> options, std::string_view name)
{
    for (const OptionDef& option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

const OptionDef* FindShort(std::span<const OptionDef> options, char name)
{
    for (const OptionDef& option : options) {
        if (option.shortName != '\0' && option.shortName == name)
            return &option;
    }
    return nullptr;
}


// Halfwidth katakana, from 0xFF61 on, lie outside the ranges and count as one column; U+4E2D lies
// between 0x2E80 and 0xA4CF and counts as two.
bool IsWide(std::uint32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// "--pll N" in a synopsis, "--pll <N>" in the options table.
std::string Usage(const OptionDef& option, bool angled)
{
    std::string text = "--" + std::string(option.name);
    if (option.TakesValue())
        text += angled ? " <" + std::string(option.valueName) + ">" : " " + std::string(option.valueName);
    return text;
}

}  // namespace

// Compares addresses, not names: `option` must be the very element of the table ParseLine read
// against, as a copy is never found.
bool ParsedLine::Has(const OptionDef& option) const
{
    return std::any_of(given.begin(), given.end(), [&](const GivenOption& g) { return g.option == &option; });
}

ParsedLine ParseLine(std::span<const std::string> args, std::span<const OptionDef> options, LineEnd lineEnd)
{
    ParsedLine line;
    bool optionsEnded = false;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is an operand, not an empty group of short flags.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            line.positionals.push_back(arg);
            if (lineEnd == LineEnd::AtPositional) {
                ++i;
                break;
            }
            continue;
        }
        if (arg == "--") {
            if (lineEnd == LineEnd::AtSeparator) {
                line.separated = true;
                ++i;
                break;
            }
            optionsEnded = true;
            continue;
        }
        if (arg.starts_with("--")) {
            const std::string_view body = arg.substr(2);
            const std::size_t equals = body.find('=');
            // Without "=", `equals` is npos and the whole body is the name; "--pll=" gives an
            // empty value, not a missing one.
            const std::string_view name = body.substr(0, equals);
            const std::string typed(arg.substr(0, 2 + name.size()));  // "--pll" of "--pll=9"
            const OptionDef* option = FindLong(options, name);
            if (!option)
                throw UsageError{"unknown option " + typed, true};
            if (equals != std::string_view::npos) {
                if (!option->TakesValue())
                    throw UsageError{typed + " takes no value, but was given " + InQuotes(body.substr(equals + 1))};
                line.given.push_back({option, body.substr(equals + 1)});
            } else if (option->TakesValue()) {
                if (i + 1 == args.size())
                    throw UsageError{typed + " needs a value"};
                // The next argument is taken whatever it looks like, so a value may start with a
                // dash, and a "--" here does not end the options.
                line.given.push_back({option, args[++i]});
            } else {
                line.given.push_back({option, {}});
            }
            continue;
        }
        // "-hv": short flags, compacted; one that takes a value ends them, the
        // value the rest of the argument ("-oFILE") or the next ("-o FILE").
        const std::string_view names = arg.substr(1);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string typed = "-" + std::string(names.substr(k, 1));  // "-x" of "-hx"
            const OptionDef* option = FindShort(options, names[k]);
            if (!option)
                throw UsageError{"unknown option " + typed, true};
            if (!option->TakesValue()) {
                line.given.push_back({option, {}});
                continue;
            }
            // If "o" takes a value, "-oFILE" leaves "FILE" after k = 0, while in "-o FILE" nothing
            // follows and the next argument is used up.
            if (k + 1 < names.size())
                line.given.push_back({option, names.substr(k + 1)});
            else if (i + 1 == args.size())
                throw UsageError{typed + " needs a value"};
            else
                line.given.push_back({option, args[++i]});
            break;
        }
    }
    // Both breaks have already stepped past the argument that stopped them; without a break this
    // is args.size().
    line.end = i;
    return line;
}

void ApplyOptions(const ParsedLine& line, std::span<const OptionDef> options)
{
    // An option given twice is applied twice, in the order typed.
    for (const GivenOption& given : line.given) {
        if (given.option->apply)
            given.option->apply(given.value);
    }
    // Checked after the values, so a refused value is reported before a missing option.
    for (const OptionDef& option : options) {
        if (option.required && !line.Has(option))
            throw UsageError{"--" + std::string(option.name) + " is required"};
    }
}

std::size_t Columns(std::string_view text)
{
    std::size_t columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Decoded c = DecodeUtf8(text, at);
        columns += c.length != 0 && IsWide(c.codePoint) ? 2 : 1;
        // A length of 0 still moves on by one byte, counted as one column; otherwise the loop
        // would never end.
        at += std::max<std::size_t>(c.length, 1);
    }
    return columns;
}

std::string Wrapped(std::string_view text, std::size_t firstColumn, std::size_t indent)
{
    std::string result;
    std::size_t column = firstColumn;
    bool lineEmpty = true;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        // A quoted caption ("2mA@VDD = 3V") is one word.
        std::size_t length = 0;
        // Quotes stay part of the word, and an unclosed one carries it to the end of the text.
        for (bool quoted = false; length < text.size() && (quoted || text[length] != ' '); ++length)
            quoted = text[length] == '"' ? !quoted : quoted;
        const std::string_view word = text.substr(0, length);
        text.remove_prefix(word.size());
        const std::size_t width = Columns(word);
        // At column 70 a word 8 wide ends at 79 and stays; one 9 wide would reach 80 and moves
        // down. The first word on a line is never moved, so one wider than the line overruns it
        // whole.
        if (!lineEmpty && column + 1 + width > kHelpWidth) {
            result += '\n';
            result.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            result += ' ';
            ++column;
        }
        result += word;
        column += width;
        lineEmpty = false;
    }
    return result;
}

std::string Synopsis(std::string_view name, std::span<const OptionDef> options, std::size_t indent)
{
    std::string text(name);
    // Continued lines get this many blanks, then the blank that precedes each part, so their
    // options line up with those of the first line.
    const std::size_t continued = indent + Columns(name);
    std::size_t column = continued;
    for (const OptionDef& option : options) {
        std::string part = Usage(option, false);
        if (!option.required)
            part = "[" + part + "]";
        if (column + 1 + part.size() > kHelpWidth) {
            text += '\n';
            text.append(continued, ' ');
            column = continued;
        }
        text += ' ' + part;
        column += 1 + part.size();
    }
    return text;
}

std::string OptionsTable(std::span<const OptionDef> options)
{
    const auto names = [](const OptionDef& option) {
        std::string text;
        if (option.shortName != '\0')
            text = std::string("-") + option.shortName + ", ";
        return text + Usage(option, true);
    };
    std::size_t width = 0;
    for (const OptionDef& option : options)
        width = std::max(width, names(option).size());
    // Two blanks before the names and at least two after: if the widest is "-h, --help", 10
    // characters, help starts at column 14, and the 9 of "--pll <N>" are followed by three blanks.
    const std::size_t helpColumn = 2 + width + 2;

    std::string table = "Options:\n";
    for (const OptionDef& option : options) {
        const std::string left = names(option);
        table += "  " + left + std::string(helpColumn - 2 - left.size(), ' ');
        table += Wrapped(option.help ? option.help() : std::string(), helpColumn, helpColumn);
        table += '\n';
    }
    return table;
}

}  // namespace quorvel::cli
