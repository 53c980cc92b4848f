// Small pieces of text that quorvel-gen's commands and its reports of code
// read back are put together from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

inline std::string Str(std::string_view text) { return std::string(text); }

// A value or an argument as quorvel-gen's messages quote it: "9", "extra".
inline std::string InQuotes(std::string_view text) { return "\"" + Str(text) + "\""; }

// `parts` with `separator` between them and `lastSeparator` before the last
// ("a, b or c").
inline std::string Join(const std::vector<std::string>& parts, std::string_view separator,
                        std::string_view lastSeparator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? lastSeparator : separator;
        text += parts[i];
    }
    return text;
}

inline std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    return Join(parts, separator, separator);
}

}  // namespace quorvel::cli
