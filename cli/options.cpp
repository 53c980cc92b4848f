#include "cli/options.h"

namespace quorvel::cli {

Naming NamingOf(const Setting& setting)
{
    bool tokensDiffer = false;
    for (const Choice& choice : setting.choices) {
        if (choice.token.empty())
            return Naming::Index;
        tokensDiffer = tokensDiffer || choice.token != choice.caption;
    }
    return tokensDiffer ? Naming::Token : Naming::CaptionOnly;
}

std::string ChoiceName(const Setting& setting, int c)
{
    const Choice& choice = setting.choices[static_cast<std::size_t>(c)];
    return choice.token.empty() ? std::to_string(c) : std::string(choice.token);
}

std::string ChoiceArgument(const Setting& setting, int c)
{
    const std::string_view caption = setting.choices[static_cast<std::size_t>(c)].caption;
    if (NamingOf(setting) == Naming::Index && !caption.empty() && ChoiceNamed(setting, caption) == c)
        return std::string(caption);
    return ChoiceName(setting, c);
}

}  // namespace quorvel::cli
